#include "markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "line_ends.h"
#include "marked_line_walk.h"
#include "marker_scan.h"

namespace {

// A letter for each row of kMarkerTable, in its order.
constexpr std::string_view kLetters = "TQEL";
static_assert(kLetters.size() == kMarkerTable.size());

// The letters of the rows `m` holds: a row added to the table leaves the
// cases below as they are.
std::string Describe(const MarkerSet& m) {
  std::string described;
  for (std::size_t row = 0; row < kMarkerTable.size(); ++row) {
    if ((m.bits >> row & 1) != 0) described += kLetters[row];
  }
  return described;
}

// The markers a line holds, found the plain way.
MarkerSet PlainMarkersOf(std::string_view line) {
  MarkerSet found;
  for (std::size_t row = 0; row < kMarkerTable.size(); ++row) {
    if (line.find(kMarkerTable[row].bytes) != std::string_view::npos) {
      found.bits |= 1u << row;
    }
  }
  return found;
}

const struct {
  std::string line;
  const char* found;  // as Describe prints it
} kCases[] = {
    {"", ""},
    {"Answer1=4", ""},
    {"Title=", "T"},
    {"  xTitle=Quiz", "T"},
    {"Title", ""},
    {"title=", ""},
    {"[Question]", "Q"},
    {"[question]", ""},
    {"[Question", ""},
    {"[End]", "E"},
    {"[End", ""},
    {"QuestionLine=a", "L"},
    {"QuestionLin", ""},
    {"[[Question]]", "Q"},
    {"TTitle=QQuestionLine[[End]", "TEL"},
    {"Title=[Question][End]QuestionLine", "TQEL"},
    {std::string(100, 'Q') + "uestionLine" + std::string(30, 'T'), "L"},
    {std::string(63, 'x') + "Title=", "T"},
    {std::string(60, 'x') + "[End]", "E"},
};

// A line alone is a run of one line.
TEST(MarkersTest, FindsEachMarkerAnywhereAndOnlyWhole) {
  for (const auto& c : kCases) {
    std::string found = "";
    ForEachMarkedLine(c.line, [&](std::string_view line, const MarkerSet& m) {
      EXPECT_EQ(line, c.line);
      found = Describe(m);
    });
    EXPECT_EQ(found, c.found) << c.line;
  }
}

// However a line is cut into pieces, a marker split between two pieces, or
// spread over several short ones, is found.
TEST(MarkersTest, LineInPiecesFindsWhatTheWholeLineHolds) {
  for (const auto& c : kCases) {
    for (std::size_t piece = 1; piece <= 14; ++piece) {
      for (std::size_t first = 0; first < piece && first <= c.line.size();
           ++first) {
        PieceMarkers<NoteMarkersIn> scan;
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

struct MarkedLine {
  std::string line;
  std::string found;
  std::uint64_t lines_before = 0;  // in the run
  bool operator==(const MarkedLine&) const = default;
};

void PrintTo(const MarkedLine& m, std::ostream* os) {
  *os << m.lines_before << ": " << testing::PrintToString(m.line) << " "
      << m.found;
}

// What ForEachMarkedLine must give: every line, split the plain way, that
// holds a marker.
// The last entry, with no markers, is the run's count of line ends.
std::vector<MarkedLine> MarkedLinesSplitPlainly(std::string_view run) {
  std::vector<MarkedLine> marked;
  for (std::uint64_t lines = 0;; ++lines) {
    const std::size_t end = FirstLineEnd(run);
    const std::string_view line = run.substr(0, end);
    const MarkerSet found = PlainMarkersOf(line);
    if (found.any())
      marked.push_back({std::string(line), Describe(found), lines});
    if (end == run.size()) {
      marked.push_back({"", "", lines});
      return marked;
    }
    run.remove_prefix(LineStartAfter(run, end));
  }
}

std::vector<MarkedLine> MarkedLinesOf(std::string_view run) {
  // A copy in memory of its exact size, so that the address sanitizer sees
  // any read past the run's end.
  std::unique_ptr<char[]> exact(new char[run.size()]);
  std::copy(run.begin(), run.end(), exact.get());
  std::vector<MarkedLine> marked;
  WalkCount count;
  ForEachMarkedLine(
      std::string_view(exact.get(), run.size()),
      [&](std::string_view line, const MarkerSet& found) {
        const auto lines_before = static_cast<std::uint64_t>(std::count(
            static_cast<const char*>(exact.get()), line.data(), '\r'));
        // What the walk has counted tells the line's number, from the few
        // bytes after the line.
        EXPECT_GE(count.counted_to, line.data() + line.size());
        EXPECT_LE(count.counted_to,
                  line.data() + line.size() + kSegmentBlocks * kBlockSize);
        EXPECT_EQ(count.line_ends - static_cast<std::uint64_t>(std::count(
                                        line.data(), count.counted_to, '\r')),
                  lines_before);
        marked.push_back({std::string(line), Describe(found), lines_before});
      },
      &count);
  const std::uint64_t line_ends = count.line_ends;
  marked.push_back({"", "", line_ends});
  return marked;
}

// Lines of every length and line end, markers at the start, the middle and
// the end of a line and across the edges of the 64-byte blocks, LFs that
// belong to a line end and LFs that belong to a line, a run that starts or
// ends with a line end: the lines delimited from the block bits must be
// the very lines a plain split gives.
//
// Runs of two kinds: most lines with a marker or a byte that may start
// one; and most lines long and with neither, so that whole blocks hold no
// marker start, as answers do, and a line's start is looked back for
// over them, past lines with a byte that starts no marker ("Q", "T").
TEST(MarkersTest, EachMarkedLineOfARunIsFoundWhole) {
  const std::string_view markers[] = {
      "Title=", "[Question]", "[End]", "QuestionLine",
      "Titl",   "[Q",         "Q",     "Q [Q Title="};
  const std::string_view line_ends[] = {"\r", "\r\n", "\r\n\n", "\n\r"};
  for (const int marked_in : {4, 11}) {
    std::string run;
    for (int i = 0; run.size() < 20000; ++i) {
      std::string line(marked_in == 4 ? i * 37 % 151 : 60 + i * 53 % 250,
                       i % 5 == 0 ? ' ' : 'a');
      if (i % marked_in >= marked_in - 3) {
        const std::string_view marker = markers[i % std::size(markers)];
        line.insert(std::min(line.size(), std::size_t(i * 13 % 70)), marker);
      }
      if (i % 9 == 0) line += kCases[i % std::size(kCases)].line;
      run += line;
      run += line_ends[i % std::size(line_ends)];
    }
    for (std::size_t from : {0, 1, 2, 63, 64, 65}) {
      for (std::size_t cut : {0, 1, 5, 64, 100}) {
        const std::string_view part =
            std::string_view(run).substr(from, run.size() - from - cut);
        ASSERT_EQ(MarkedLinesOf(part), MarkedLinesSplitPlainly(part))
            << "marked " << marked_in << " from " << from << " cut " << cut;
      }
    }
  }
  for (const auto& c : kCases) {
    for (const char* around : {"", "\r", "\n", "\r\n"}) {
      const std::string part = around + c.line + around;
      EXPECT_EQ(MarkedLinesOf(part), MarkedLinesSplitPlainly(part))
          << testing::PrintToString(part);
    }
  }
  // Bytes that start no marker before one, in a line after a block with
  // no marker start, the line end between at every place of a block.
  for (std::size_t pad = 0; pad < 2 * kBlockSize; ++pad) {
    const std::string part = std::string(pad, 'a') + "\r" +
                             std::string(100, 'a') + "\rQ [Q Title=x\r" +
                             std::string(70, 'a');
    EXPECT_EQ(MarkedLinesOf(part), MarkedLinesSplitPlainly(part)) << pad;
  }
}

}  // namespace
