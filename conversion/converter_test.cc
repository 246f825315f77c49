#include "converter.h"

#include <gtest/gtest.h>

#include <cctype>

#include "memory_files.h"

namespace {

struct Case {
  const char* name;
  std::string test_file;
  std::string listing;
};

// The same listing must come out whatever the buffer size, so that a line,
// a CR LF pair or a marker split across two buffer loads changes nothing.
constexpr std::size_t kBufferSizes[] = {1, 2, 3, 5, 7, 16, 256 * 1024};

std::string S(const char* bytes, std::size_t size) { return {bytes, size}; }

const Case kCases[] = {
    {"worked example",
     "[Test]\r\nTitle=Arithmetic   quiz\r\n[Question]\r\nQuestionLine=What is"
     "\r\nQuestionLine=2+2?\r\nAnswer1=4\r\n[Question]\r\n"
     "QuestionLine=Name a prime\r\n[End]\r\n",
     "Arithmetic quiz\r\n1.  What is 2+2?\r\n2.  Name a prime\r\n"},
    {"empty file", "", ""},
    {"markers without question lines", "[Question]\r\n[End]\r\n[Question]", ""},
    {"empty title", "Title=\r\nTitle=   \r\n", ""},
    {"title keeps one leading space", "Title=  Intro\r\n", " Intro\r\n"},
    {"title copied from the 7th byte wherever the marker is",
     "  Title=Quiz\r\n", "e=Quiz\r\n"},
    {"question line copied from the 14th byte",
     "QuestionLine1=abc\r\n[End]\r\n", "1.  =abc\r\n"},
    {"short question line adds only a space", "QuestionLine\r\n[End]\r\n", ""},
    {"question lines join with single spaces",
     "QuestionLine=one   \r\nQuestionLine=   two\r\n[End]\r\n",
     "1.  one two\r\n"},
    {"title drops the question being gathered",
     "QuestionLine=lost\r\nTitle=T\r\n[End]\r\n", "T\r\n"},
    {"title wins over question marker", "Title=[Question]\r\n", "[Question]\r\n"},
    {"end wins over question line",
     "QuestionLine=a\r\nQuestionLine=[End]\r\n", "1.  a\r\n"},
    {"unclosed question is dropped",
     "QuestionLine=a\r\n[End]\r\nQuestionLine=b\r\n", "1.  a\r\n"},
    {"titles neither use nor reset numbers",
     "QuestionLine=a\r\n[End]\r\nTitle=T\r\nQuestionLine=b\r\n[Question]\r\n",
     "1.  a\r\nT\r\n2.  b\r\n"},
    {"CR alone ends a line", "QuestionLine=a\r[End]\rTitle=x\r", "1.  a\r\nx\r\n"},
    {"LF alone is an ordinary byte",
     "Title=a\nQuestionLine=b\n[End]\n", "a\nQuestionLine=b\n[End]\n\r\n"},
    {"CR CR LF is a line and an empty line", "Title=a\r\r\nTitle=b",
     "a\r\nb\r\n"},
    {"last line without a line end", "QuestionLine=q\r\n[End]", "1.  q\r\n"},
    {"Ctrl-Z mid-line ends the input after that line",
     "Title=a\x1A" "b\r\nTitle=c\r\n", "a\r\n"},
    {"Ctrl-Z right after a CR", "Title=a\r\x1A\nTitle=b\r\n", "a\r\n"},
    {"Ctrl-Z right after CR LF", "Title=a\r\n\x1ATitle=b\r\n", "a\r\n"},
    {"Ctrl-Z first", "\x1ATitle=a\r\n", ""},
    {"tab is text", "QuestionLine=\t\r\n[End]\r\n", "1.  \t\r\n"},
    {"markers are case-sensitive",
     "title=a\r\nquestionline=b\r\n[question]\r\n[end]\r\n", ""},
    {"bytes are never transcoded",
     "Title=\xD2\xE5\xF1\xF2 \xC0\r\n", "\xD2\xE5\xF1\xF2 \xC0\r\n"},
    {"NUL bytes are ordinary", S("Title=a\0b\r\n", 10), S("a\0b\r\n", 5)},
    {"line longer than any buffer",
     "Title=" + std::string(300000, 'x') + "\r\n",
     std::string(300000, 'x') + "\r\n"},
    {"spaces-only question uses no number",
     "QuestionLine=   \r\n[End]\r\nQuestionLine=x\r\n[End]\r\n",
     "1.  x\r\n"},
};

// Keeps test names short: the cases hold long inputs.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConverterTest : public testing::TestWithParam<Case> {};

TEST_P(ConverterTest, ListingIsExactForEveryBufferSize) {
  const Case& c = GetParam();
  for (std::size_t buffer_size : kBufferSizes) {
    EXPECT_EQ(ListingOf(c.test_file, buffer_size), c.listing)
        << "buffer size " << buffer_size;
  }
}

TEST_P(ConverterTest, ListingIsExactWhenReadsComeInSmallPieces) {
  const Case& c = GetParam();
  for (std::size_t piece : {1, 2, 3, 13}) {
    EXPECT_EQ(ListingOf(c.test_file, 64 * 1024, piece), c.listing)
        << "piece size " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ConverterTest, testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
