// The reference model checked against listings worked out by hand, then the
// real conversion checked against the model on inputs chosen to land lines,
// line ends and markers on every buffer and read boundary.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "buffer_cache.h"
#include "differential.h"
#include "reference_model.h"
#include "rule_cases.h"

void PrintTo(const ReferenceFinding& finding, std::ostream* out) {
  *out << finding.line << ": " << finding.name;
}

namespace {

TEST(ReferenceModelTest, GivesTheHandWorkedListings) {
  for (const RuleCase& c : kRuleCases) {
    EXPECT_EQ(ReferenceListing(c.test_file), c.listing) << c.name;
  }
}

// Each kind of finding, on the line it points at, worked out by hand.
TEST(ReferenceModelTest, FindsWhatTheRulesLeaveOut) {
  using Findings = std::vector<ReferenceFinding>;
  const struct {
    const char* what;
    std::string test_file;
    Findings findings;
  } cases[] = {
      {"a clean file",
       "[Test]\r\nTitle=T\r\n[Question]\r\nQuestionLine=q\r\nAnswer1=a\r\n"
       "[End]\r\n",
       {}},
      {"nothing at all", "", {}},
      {"a question never closed",
       "Title=T\r\n[Question]\r\nQuestionLine=a\r\nQuestionLine=b\r\nx\r\n",
       {{3, "unclosed-question"}}},
      {"an unclosed question of spaces loses nothing",
       "[End]\r\nQuestionLine=   \r\n",
       {}},
      {"a title inside a question",
       "QuestionLine=a\r\nTitle=T\r\n[End]\r\n",
       {{2, "title-in-question", 1}}},
      {"a title inside a question begun with spaces",
       "[End]\r\nQuestionLine=  \r\nx\r\nQuestionLine=a\r\nTitle=T\r\n",
       {{5, "title-in-question", 2}}},
      {"LF line ends, once for the file",
       "Title=T\nQuestionLine=a\n[End]\n\r\nTitle=U\nx\r\n",
       {{1, "lf-line-ends"}}},
      {"LF line ends with a question",
       "x\n[Question]\nQuestionLine=a\n",
       {{1, "lf-line-ends"}}},
      {"markers not at the start of their lines",
       "  Title=Quiz\r\nQuestionLine1=abc\r\nQuestionLine=d\r\n[End]\r\n",
       {{1, "marker-not-at-start"}, {2, "marker-not-at-start"}}},
      {"markers in other letters",
       "[question]\r\n[END]\r\ntitle=x\r\nQuestionline=q\r\nAnswer=1\r\n",
       {{1, "marker-case"},
        {2, "marker-case"},
        {3, "marker-case"},
        {4, "marker-case"}}},
      {"text after a Ctrl-Z",
       "Title=a\r\nTitle=b\x1A\r\nTitle=c\r\n",
       {{2, "ctrl-z"}}},
      {"a Ctrl-Z that ends the file loses nothing",
       "Title=a\r\n\x1A\r\n\x1A",
       {}},
      {"UTF-16 with a byte-order mark",
       std::string("\xFF\xFET\0i\0t\0", 8),
       {{1, "utf-16"}}},
      {"UTF-16 without one", std::string("T\0i\0", 4), {{1, "utf-16"}}},
      // The encoding is the one cause: its line ends, "\r\0\n\0", are no
      // CR LF, and a "\x1A" in a character ("К") is no Ctrl-Z to its author.
      {"UTF-16 with CR LF and a Ctrl-Z byte",
       std::string("\xFF\xFE\x1A\x04\r\0\n\0T\0", 10),
       {{1, "utf-16"}}},
      {"UTF-32 with a byte-order mark",
       std::string("\xFF\xFE\0\0T\0\0\0\r\0\0\0\n\0\0\0", 16),
       {{1, "utf-32"}}},
      {"UTF-32 without one", std::string("T\0\0\0i\0\0\0", 8), {{1, "utf-32"}}},
      {"big-endian UTF-32", std::string("\0\0\0T\0\0\0i", 8), {{1, "utf-32"}}},
      {"a UTF-8 byte-order mark before the title",
       "\xEF\xBB\xBFTitle=x\r\n\xEF\xBB\xBFTitle=y\r\n",
       {{1, "utf-8-bom"}, {2, "marker-not-at-start"}}},
      {"a UTF-8 byte-order mark before a marker out of place",
       "\xEF\xBB\xBF QuestionLine=x\r\n[End]\r\n",
       {{1, "marker-not-at-start"}, {1, "utf-8-bom"}}},
      {"two markers on a line",
       "Title=a [End]\r\n[Question] QuestionLine=b\r\nTitle=QuestionLine\r\n",
       {{1, "two-markers"}, {2, "two-markers"}, {3, "two-markers"}}},
      {"empty items",
       "Title=\r\nTitle=   \r\n[Question]\r\nQuestionLine=  \r\n[End]\r\n",
       {{1, "empty-item"}, {2, "empty-item"}, {5, "empty-item"}}},
      {"several on one line, in the order of the kinds",
       "QuestionLine=q\r\n x Title=[End]\r\n",
       {{2, "title-in-question", 1},
        {2, "marker-not-at-start"},
        {2, "two-markers"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReferenceFindings(c.test_file), c.findings);
  }
}

struct TrickyInput {
  const char* what;
  std::string test_file;
};

// Inputs whose line ends, Ctrl-Zs, runs of spaces and markers fall on
// boundaries of small buffers: a marker, CR LF or space pair split across
// two loads, a line longer than the buffer, several loads with no CR.
const TrickyInput kTrickyInputs[] = {
    {"CR at the end of a load, LF at the start of the next",
     "Title=ab\r\nTitle=cd\r\n\r\nTitle=ef\r\r\n\n"},
    {"CR as the very last byte", "QuestionLine=q\r[End]\r"},
    {"lone LFs after CR CR", "Title=a\r\r\n\nTitle=b\n\r\n"},
    {"Ctrl-Z right after a CR", "QuestionLine=q\r\n[End]\r\x1A\nTitle=x"},
    {"Ctrl-Z right before an LF", "Title=a\r\x1A\nTitle=b"},
    {"Ctrl-Z first", "\x1ATitle=a\r\n"},
    {"Ctrl-Z at the end", "Title=a\x1A"},
    {"two Ctrl-Zs", "Title=a\x1A\x1ATitle=b"},
    {"markers split everywhere",
     "xxTitle=yy\r\nQuestionLineQuestionLine\r\n[Question][End]\r\n"
     "QuestionLine\r\n[Question]\r\n"},
    {"runs of spaces across loads",
     "QuestionLine=" + std::string(40, ' ') + "a" + std::string(33, ' ') +
         "\r\nQuestionLine=  " + std::string(20, ' ') + "\r\n[End]\r\n"},
    {"lines longer than any small buffer",
     "Title=" + std::string(300, 'L') + "\r\nQuestionLine=" +
         std::string(700, 'Q') + "\r" + std::string(500, '\n') + "[End]"},
    {"no CR at all", "QuestionLine=q\n[End]\nTitle=" + std::string(100, 't')},
    {"only line ends", "\r\n\r\r\n\n\r\n\r"},
    {"NUL and high bytes are ordinary",
     std::string("Title=\0\xFF\x80 \xE9\r\nQuestionLine=\0\0\r\n[End]", 35)},
    {"marker at byte 14 exactly", "123456789012QuestionLine\r\n[End]\r\n"},
    {"a line with no marker inside a question, longer than a buffer",
     "QuestionLine=a\r\n[End8888]\r\nQuestionLine=never written\r\n"},
    {"many questions",
     [] {
       std::string file;
       for (int i = 0; i < 120; ++i)
         file += "QuestionLine=q" + std::to_string(i) + "\r\n[Question]\r\n";
       return file;
     }()},
};

TEST(ModelComparisonTest, ConverterAgreesWithTheModelInEveryReadShape) {
  for (const TrickyInput& c : kTrickyInputs) {
    for (const ReadShape& shape : TrickyReadShapes()) {
      EXPECT_EQ(DifferenceFromModel(c.test_file, shape), "") << c.what;
    }
  }
  for (const RuleCase& c : kRuleCases) {
    for (const ReadShape& shape : TrickyReadShapes()) {
      EXPECT_EQ(DifferenceFromModel(c.test_file, shape), "") << c.name;
    }
  }
}

// A test file of about `size` bytes made of the pieces that matter, in a
// random but repeatable order: markers, line ends, runs of spaces, text,
// and, when `with_ctrl_z`, a rare Ctrl-Z.
std::string GeneratedTestFile(std::size_t size, unsigned seed,
                              bool with_ctrl_z) {
  static const char* const kPieces[] = {
      "Title=",     "QuestionLine", "QuestionLine=",
      "[Question]", "[End]",        "\r",
      "\n",         "\r\n",         " ",
      "  ",         "     ",        "\t",
      "x",          "text ",        "=",
      "Answer1=4",  "\xE9\xFF",     "Titl",
      "[Quest",     "ion]"};
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string file;
  bool ctrl_z_due = with_ctrl_z;
  while (file.size() < size) {
    file += kPieces[pick(random)];
    if (random() % 600 == 0) file.append(random() % 3000, 'L');
    if (ctrl_z_due && file.size() > size - size / 10) {
      file += '\x1A';
      ctrl_z_due = false;
    }
  }
  return file;
}

TEST(ModelComparisonTest, LargeFilesAgreeAcrossTheDefaultBuffersBoundaries) {
  // Larger than the default buffer, which the fuzzer's small inputs never
  // fill: lines and markers straddle its refills.
  constexpr std::size_t kDefault = kDefaultBufferSize;
  const ReadShape shapes[] = {{kDefault, std::string::npos},
                              {kDefault, 4099},
                              {kDefault, kDefault - 1},
                              {65536, std::string::npos},
                              {1000, 777}};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string file =
        GeneratedTestFile(3 * kDefault / 2 + seed * 1000, seed, seed % 2 == 0);
    ASSERT_NE(ReferenceListing(file).find("\r\n100.  "), std::string::npos)
        << "the generated file holds too few questions to tell anything";
    for (const ReadShape& shape : shapes) {
      EXPECT_EQ(DifferenceFromModel(file, shape), "") << "seed " << seed;
    }
  }
}

}  // namespace
