// The check of a test file against the reference model, which finds the
// same things its own plain way, on inputs fed in pieces of every size.
#include "full_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "differential.h"
#include "memory_files.h"
#include "reference_model.h"
#include "rule_cases.h"

namespace {

std::vector<ReferenceFinding> Check(std::string_view bytes, std::size_t piece) {
  std::vector<ReferenceFinding> found;
  FullCheck check([&](const Finding& finding) {
    found.push_back(AsReferenceFinding(finding));
  });
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    check.Add(bytes.substr(at, piece));
  check.Finish();
  return found;
}

const std::string kInputs[] = {
    "",
    "Title=T\r\n[Question]\r\nQuestionLine=q\r\nAnswer1=a\r\n[End]\r\n",
    "Title=T\r\n[Question]\r\nQuestionLine=a\r\nQuestionLine=b\r\nx\r\n",
    "[End]\r\nQuestionLine=   \r\n",
    "QuestionLine=a\r\nTitle=T\r\n[End]\r\n",
    "Title=T\nQuestionLine=a\n[End]\n\r\nTitle=U\nx\r\n",
    "x\n[Question]\nQuestionLine=a\n",
    "  Title=Quiz\r\nQuestionLine1=abc\r\nQuestionLine=d\r\n[End]\r\n",
    "[question]\r\n[END]\r\ntitle=x\r\nQuestionline=q\r\nAnswer=1\r\n",
    "Title=a\r\nTitle=b\x1A\r\nTitle=c\r\n",
    "Title=a\r\n\x1A\r\n\x1A",
    "QuestionLine=a\r\n\x1Ax",
    "QuestionLine=a [End]\x1Ax",
    std::string("\xFF\xFET\0i\0t\0", 8),
    std::string("T\0i\0", 4),
    std::string("\r\0", 2),
    std::string("\x1A\0", 2),
    // UTF-16 with CR LF and a "\x1A" in "К", UTF-32 of both byte orders
    // and with a byte-order mark: the encoding, and nothing else.
    std::string("\xFF\xFE\x1A\x04\r\0\n\0T\0i\0t\0l\0e\0=\0", 20),
    std::string("T\0\0", 3),
    std::string("\xFF\xFE\0\0T\0\0\0\r\0\0\0\n\0\0\0", 16),
    std::string("T\0\0\0i\0\0\0", 8),
    std::string("\0\0\0T\0\0\0i", 8),
    // A UTF-8 byte-order mark: "Title=x" on line 1 gives "le=x".
    "\xEF\xBB\xBFTitle=x\r\n\xEF\xBB\xBFTitle=y\r\nQuestionLine=a\r\n",
    "\xEF\xBB\xBF QuestionLine=x\r\n[End]\r\n",
    "\xEF\xBB\xBF",
    "\xEF\xBB",
    "\xEF\xBB\xBF\r\nQuestionLine=q\n",
    "Title=a [End]\r\n[Question] QuestionLine=b\r\nTitle=QuestionLine\r\n",
    "Title=\r\nTitle=   \r\n[Question]\r\nQuestionLine=  \r\n[End]\r\n",
    "QuestionLine=q\r\n x Title=[End]\r\n",
    "QuestionLine=q\r\nx\r\nQuestionLinE\r\n  QuestionLine=\r\n",
    "QuestionLine=" + std::string(200, 'q') + "\r\nquestionLINE" +
        std::string(100, ' ') + "[eNd]\r\n",
    "\r\r\n\n\r\n\r",
};

TEST(FullCheckTest, FindsWhatTheModelFindsInPiecesOfAnySize) {
  for (const std::string& input : kInputs) {
    const std::vector<ReferenceFinding> expected = ReferenceFindings(input);
    for (std::size_t piece : {1, 2, 3, 5, 7, 11, 13, 64, 1000}) {
      EXPECT_EQ(Check(input, piece), expected)
          << "piece " << piece << " of " << testing::PrintToString(input);
    }
  }
  for (const RuleCase& c : kRuleCases) {
    EXPECT_EQ(Check(c.test_file, 4), ReferenceFindings(c.test_file)) << c.name;
  }
}

ListingCounts CountsOf(std::string_view bytes, std::size_t piece) {
  FullCheck check([](const Finding&) {});
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    check.Add(bytes.substr(at, piece));
  check.Finish();
  return check.counts();
}

// The titles and questions counted are the lines of the model's listing:
// a numbered line ("N.  ", with the question line's space) is a question,
// any other a title, which is squeezed and never holds two spaces.
TEST(FullCheckTest, CountsTheListingsLines) {
  std::vector<std::string> inputs(std::begin(kInputs), std::end(kInputs));
  for (const RuleCase& c : kRuleCases) inputs.push_back(c.test_file);
  for (const std::string& input : inputs) {
    const std::string listing = ReferenceListing(input);
    ListingCounts expected;
    for (std::size_t at = 0; at < listing.size();) {
      const std::size_t end = listing.find("\r\n", at);
      const std::string_view line(listing.data() + at, end - at);
      const std::size_t digits = line.find_first_not_of("0123456789");
      const bool numbered = digits > 0 && digits != std::string_view::npos &&
                            line.substr(digits, 3) == ".  ";
      ++(numbered ? expected.questions : expected.titles);
      at = end + 2;
    }
    for (std::size_t piece : {1, 3, 1000}) {
      const ListingCounts counted = CountsOf(input, piece);
      EXPECT_EQ(counted.titles, expected.titles)
          << testing::PrintToString(input);
      EXPECT_EQ(counted.questions, expected.questions)
          << testing::PrintToString(input);
    }
  }
}

// A question left out is one that a finding tells of: never closed,
// dropped by a title, or closed with nothing but spaces. One of nothing
// but spaces that a title drops, or the input's end, has no finding.
TEST(FullCheckTest, CountsTheQuestionsLeftOut) {
  const struct {
    std::string input;
    std::uint64_t left_out;
  } cases[] = {
      {"[Question]\r\nQuestionLine=a\r\n[End]\r\n", 0},
      {"QuestionLine=a\r\n", 1},
      {"QuestionLine=a\r\nTitle=T\r\nQuestionLine=b\r\n[End]\r\n", 1},
      {"QuestionLine=  \r\n[End]\r\nQuestionLine=a\r\nTitle=T\r\n"
       "QuestionLine=b\r\n",
       3},
      {"QuestionLine=  \r\nTitle=T\r\nQuestionLine= \r\n", 0},
      {"Title=\r\nTitle=  \r\n", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountsOf(c.input, 2).questions_left_out, c.left_out)
        << testing::PrintToString(c.input);
  }
}

TEST(FullCheckTest, QuotesTheLineAndNamesTheMarker) {
  std::vector<Finding> found;
  FullCheck check([&](const Finding& f) { found.push_back(f); });
  check.Add("  Title=" + std::string(100, 'x') + "\r\n");
  check.Finish();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].excerpt, "  Title=" + std::string(kExcerptSize - 8, 'x'));
  EXPECT_TRUE(found[0].line_cut);
  EXPECT_EQ(found[0].marker->bytes, "Title=");
}

TEST(FullCheckTest, ReadsAFileThroughItsInput) {
  MemoryInputFile input("QuestionLine=a\r\n", 3);
  std::vector<Finding> found;
  CheckTestFile(
      input, [&](const Finding& f) { found.push_back(f); }, 5);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, FindingKind::kUnclosedQuestion);
  EXPECT_EQ(found[0].line, 1u);
}

}  // namespace
