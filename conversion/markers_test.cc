/*
 * Checks which markers are found in a line, given whole or in pieces. Both tests share one table,
 * so MarkerScan has to give the same answer as FindMarkers for each cut tried.
 */
#include "markers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each marker has a fixed place: "T-EL" is title, end and question line.
std::string Describe(const Markers& m) {
  return std::string(m.title ? "T" : "-") + (m.question ? "Q" : "-") +
         (m.end ? "E" : "-") + (m.question_line ? "L" : "-");
}

// The rows padded with 63 and 60 x's lay a marker across a 64-byte block's end: "[End]" from byte
// 60 has its "]" at byte 64.
const struct {
  std::string line;
  const char* found;  // as Describe prints it
} kCases[] = {
    {"", "----"},
    {"Answer1=4", "----"},
    {"Title=", "T---"},
    {"  xTitle=Quiz", "T---"},
    {"Title", "----"},
    {"title=", "----"},
    {"[Question]", "-Q--"},
    {"[question]", "----"},
    {"[Question", "----"},
    {"[End]", "--E-"},
    {"[End", "----"},
    {"QuestionLine=a", "---L"},
    {"QuestionLin", "----"},
    {"[[Question]]", "-Q--"},
    {"TTitle=QQuestionLine[[End]", "T-EL"},
    {"Title=[Question][End]QuestionLine", "TQEL"},
    {std::string(100, 'Q') + "uestionLine" + std::string(30, 'T'), "---L"},
    {std::string(63, 'x') + "Title=", "T---"},
    {std::string(60, 'x') + "[End]", "--E-"},
};

TEST(MarkersTest, FindsEachMarkerAnywhereAndOnlyWhole) {
  for (const auto& c : kCases) {
    EXPECT_EQ(Describe(FindMarkers(c.line)), c.found) << c.line;
  }
}

// However a line is cut into pieces, a marker split between two pieces, or
// spread over several short ones, is found.
TEST(MarkersTest, LineInPiecesFindsWhatTheWholeLineHolds) {
  for (const auto& c : kCases) {
    // The longest marker has 12 bytes, so pieces both shorter and longer than it are tried.
    for (std::size_t piece = 1; piece <= 14; ++piece) {
      // The first piece, possibly empty, shifts the later cuts; the bound on the line's size keeps
      // substr from throwing.
      for (std::size_t first = 0; first < piece && first <= c.line.size();
           ++first) {
        MarkerScan scan;
        scan.Add(std::string_view(c.line).substr(0, first));
        for (std::size_t at = first; at < c.line.size(); at += piece) {
          scan.Add(std::string_view(c.line).substr(at, piece));
        }
        EXPECT_EQ(Describe(scan.found()), c.found)
            << c.line << " pieces of " << piece << " after " << first;
      }
    }
  }
}

}  // namespace
