/*
 * Checks the marks that MarkLines gives for the lines of a test file. For the shared rule cases a
 * listing is rebuilt from the marks and compared with the expected one, so that numbers, drops and
 * text offsets are tested together. A second table compares rule, number and drop reason directly,
 * also for input that is only the start of a file. The remaining tests cover text offsets, the
 * line number of a Ctrl-Z and the JSON layout of a mark.
 */
#include "line_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rule_cases.h"

namespace {

// A run of spaces becomes one space, at the ends too: "  a  b " gives " a b ". Other white space
// is kept as it is.
std::string Squeezed(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

// The listing that the marks say was written: if they tell what each rule
// did, it is the conversion's.
std::string ListingFrom(std::string_view bytes, const LineMarks& marks) {
  // `question` collects the text of the open question's lines until a title or a boundary empties
  // it.
  std::string listing, question;
  for (const LineMark& mark : marks.lines) {
    // MarkLines limits text_from to the line's size, so the subtraction cannot wrap and a short
    // line gives empty text.
    const std::string_view text =
        bytes.substr(mark.start + mark.text_from, mark.size - mark.text_from);
    switch (mark.rule) {
      case Rule::kTitle:
        if (mark.dropped == QuestionDrop::kNotDropped)
          listing += Squeezed(text) + "\r\n";
        // A title that is itself dropped still discards the open question.
        question.clear();
        break;
      case Rule::kQuestionLine:
        // Each line brings its own leading space, so "QuestionLine=a" closed by "[End]" is listed
        // as "1.  a", with two spaces: the number's prefix is added after squeezing.
        question += ' ';
        question += text;
        break;
      case Rule::kQuestionBoundary:
        // Numbers start at 1; a 0 here means the boundary wrote no question, yet the text
        // collected is still cleared below.
        if (mark.question != 0) {
          listing += std::to_string(mark.question) + ". " + Squeezed(question) +
                     "\r\n";
        }
        question.clear();
        break;
      case Rule::kNone: break;
    }
  }
  return listing;
}

class RuleCaseMarks : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleCaseMarks, TellTheListing) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(ListingFrom(c.test_file, MarkLines(c.test_file, true)), c.listing);
}

INSTANTIATE_TEST_SUITE_P(All, RuleCaseMarks, testing::ValuesIn(kRuleCases));

// One line's mark, in short.
struct Mark {
  Rule rule;
  std::uint32_t question;
  QuestionDrop dropped;
  bool operator==(const Mark&) const = default;
};

// GoogleTest finds PrintTo by the argument's type and uses it in failure messages.
void PrintTo(const Mark& m, std::ostream* os) {
  *os << "{rule " << static_cast<int>(m.rule) << ", question " << m.question
      << ", dropped " << static_cast<int>(m.dropped) << "}";
}

struct MarkCase {
  const char* name;
  std::string bytes;
  bool whole_file;
  std::vector<Mark> marks;
  // Where the marked lines end. It is the offset of a Ctrl-Z if there is one (12 + 14 = 26 in that
  // case), and for a partial input it leaves out the unfinished last line, hence 16 rather than
  // 30.
  std::uint32_t end;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kIgnored = Rule::kNone;
constexpr auto kTitle = Rule::kTitle;
constexpr auto kBoundary = Rule::kQuestionBoundary;
constexpr auto kLine = Rule::kQuestionLine;

// A question line's number or drop reason comes from the later line that settles it. In the first
// case "[End]" gives 1 to itself and back to the question line, while the answer line between them
// keeps 0, as does "[Question]", which had nothing open to close.
const MarkCase kMarkCases[] = {
    {"numbered question and its lines",
     "[Question]\r\nQuestionLine=a\r\nAnswer1=b\r\n[End]\r\n",
     true,
     {{kBoundary, 0, QuestionDrop::kNotDropped},
      {kLine, 1, QuestionDrop::kNotDropped},
      {kIgnored, 0, QuestionDrop::kNotDropped},
      {kBoundary, 1, QuestionDrop::kNotDropped}},
     46},
    {"question of spaces is dropped with its boundary",
     "QuestionLine=   \r\n[End]\r\n",
     true,
     {{kLine, 0, QuestionDrop::kOnlySpaces},
      {kBoundary, 0, QuestionDrop::kOnlySpaces}},
     25},
    {"title drops the open question",
     "QuestionLine=a\rTitle=T\r",
     true,
     {{kLine, 0, QuestionDrop::kTitleCameFirst},
      {kTitle, 0, QuestionDrop::kNotDropped}},
     23},
    {"empty title is dropped",
     "Title=  \r\n",
     true,
     {{kTitle, 0, QuestionDrop::kOnlySpaces}},
     10},
    {"unclosed question at the end",
     "QuestionLine=a",
     true,
     {{kLine, 0, QuestionDrop::kNeverClosed}},
     14},
    {"start of a file: open question not known yet, last line left out",
     "QuestionLine=a\r\nQuestionLine=b",
     false,
     {{kLine, 0, QuestionDrop::kNotSeenYet}},
     16},
    {"Ctrl-Z ends the input, even in a start",
     "[Question]\r\nQuestionLine=a\x1A[End]\r\n",
     false,
     {{kBoundary, 0, QuestionDrop::kNotDropped},
      {kLine, 0, QuestionDrop::kNeverClosed}},
     26},
    {"lone LF is part of the line",
     "QuestionLine=a\n[End]\r",
     true,
     {{kBoundary, 0, QuestionDrop::kNotDropped}},
     21},
    {"CR CR LF: an empty line between",
     "Title=a\r\r\n[End]",
     true,
     {{kTitle, 0, QuestionDrop::kNotDropped},
      {kIgnored, 0, QuestionDrop::kNotDropped},
      {kBoundary, 0, QuestionDrop::kNotDropped}},
     15},
};

class MarkLinesTest : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkLinesTest, MarksEachLine) {
  const MarkCase& c = GetParam();
  const LineMarks marks = MarkLines(c.bytes, c.whole_file);
  std::vector<Mark> got;
  for (const LineMark& m : marks.lines) {
    // Offsets are left out here; the test of text_from below covers them.
    got.push_back({m.rule, m.question, m.dropped});
  }
  EXPECT_EQ(got, c.marks);
  EXPECT_EQ(marks.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(All, MarkLinesTest, testing::ValuesIn(kMarkCases));

TEST(MarkLines, TextStartsWhereTheRuleCopiesFrom) {
  // Copying starts at a fixed offset from the line's start, 6 for a title, even though the x moves
  // the marker to byte 1. The second line starts at 9 + 2 = 11; its copy start of 13 is cut to its
  // 12 bytes.
  const std::string bytes = "xTitle=ab\r\nQuestionLine\r\n";
  const LineMarks marks = MarkLines(bytes, true);
  ASSERT_EQ(marks.lines.size(), 2u);
  EXPECT_EQ(marks.lines[0].text_from, 6u);  // "=ab": from the 7th byte
  EXPECT_EQ(marks.lines[1].start, 11u);
  EXPECT_EQ(marks.lines[1].text_from, 12u);  // shorter: nothing copied
}

// The line a Ctrl-Z is on, as the conversion's finding numbers it: lines
// end at a CR, with an LF after it, so a Ctrl-Z after one starts a line.
TEST(MarkLines, NumbersTheLineOfTheCtrlZ) {
  const struct {
    std::string bytes;
    std::uint32_t line;
  } cases[] = {
      {"Title=a\r\n", 0},         {"\x1A", 1},          {"Title=a\x1A\r\n", 1},
      {"Title=a\r\n\x1A", 2},     {"Title=a\r\x1A", 2}, {"Title=a\n\x1A", 1},
      {"a\r\nb\r\nc\x1A\r\n", 3}, {"a\r\r\n\x1A", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkLines(c.bytes, true).ctrl_z_line, c.line) << c.bytes;
    // A Ctrl-Z ends the input either way, so a partial input has to give the same line.
    EXPECT_EQ(MarkLines(c.bytes, false).ctrl_z_line, c.line) << c.bytes;
  }
}

}  // namespace

// The page reads the marks by this layout alone: every field at its word,
// and every value of Rule and QuestionDrop named at its place.
TEST(LineMarkLayoutJson, TellsEachFieldsWordAndEachValuesName) {
  // A field's word is its byte offset divided by 4, so text_from at byte 8 is word 2. The names
  // are listed by enum value from 0, so reordering fields or values changes this string.
  EXPECT_EQ(LineMarkLayoutJson(),
            "{\"words\":6,\"fields\":{\"start\":0,\"size\":1,\"textFrom\":2,"
            "\"question\":3,\"rule\":4,\"dropped\":5},"
            "\"rules\":[\"none\",\"title\",\"boundary\",\"questionLine\"],"
            "\"dropped\":[\"no\",\"noText\",\"titleCameFirst\",\"neverClosed\","
            "\"notSeenYet\"]}");
}
