/*
 * Holds the conversion to exact listings, byte for byte. A table of inputs, each with the listing
 * expected of it, runs over many buffer sizes and read sizes. A slow, literal model of the rules
 * then supplies the expected listing for random files and for lines of megabytes, where none could
 * be written by hand. The last test makes the input throw and looks at the error that comes out. A
 * change of rule has to be made in both the table and the model, since the same conversion is
 * compared with each.
 */
#include "converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <random>

#include "item_text.h"
#include "in_out_error.h"
#include "memory_files.h"

namespace {

// Both strings are raw bytes, line ends included. The name becomes part of the test's name, so two
// cases must still differ once their punctuation and spaces are turned into underscores.
struct Case {
  const char* name;
  std::string test_file;
  std::string listing;
};

// The same listing must come out whatever the buffer size, so that a line,
// a CR LF pair or a marker split across two buffer loads changes nothing.
constexpr std::size_t kBufferSizes[] = {1,  2,  3,  5,  7,   16,
                                        63, 64, 65, 200, 256 * 1024};

// Takes the size because a literal turned into a string by itself would stop at its first NUL.
std::string S(const char* bytes, std::size_t size) { return {bytes, size}; }

// The offsets count from the start of the line, not from the marker. "Title=" is 6 bytes, so "
// Title=Quiz" loses its two spaces and "Titl" and gives "e=Quiz". "QuestionLine" is 12 bytes and
// the copy starts after 13, so the "1" of "QuestionLine1=abc" is lost. A literal is split after
// \x1A where a hex digit follows, as the escape would otherwise take that digit in.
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
    {"long title line in pieces, its 7th to 13th bytes split",
     "Title=ab  cd  " + std::string(100, ' ') + "ef  gh\r\n",
     "ab cd ef gh\r\n"},
    {"long title line of spaces writes nothing",
     "QuestionLine=q\r\nTitle=" + std::string(200, ' ') + "\r\n[End]\r\n",
     ""},
    {"long line whose marker comes last",
     "QuestionLine=q\r\n" + std::string(150, 'x') + "[End]\r\n", "1.  q\r\n"},
    {"long line whose title marker comes after a question line marker",
     "QuestionLine=" + std::string(150, 'x') + "Title=\r\n",
     "onLine=" + std::string(150, 'x') + "Title=\r\n"},
    {"long question line starts a question",
     "QuestionLine=  " + std::string(150, 'x') + "  \r\n[End]\r\n",
     "1.  " + std::string(150, 'x') + " \r\n"},
    {"long question line joins the question",
     "QuestionLine=a  \r\nQuestionLine=   " + std::string(150, 'y') +
         "\r\n[End]\r\n",
     "1.  a " + std::string(150, 'y') + "\r\n"},
    {"long line without a marker changes nothing",
     "QuestionLine=a\r\n" + std::string(150, 'Q') + "uestionLin\r\n[End]\r\n",
     "1.  a\r\n"},
    {"marker split across every load boundary",
     std::string(61, 'x') + "Title=" + std::string(61, 'y') + "\r\n",
     std::string(55, 'x') + "Title=" + std::string(61, 'y') + "\r\n"},
    {"question of many lines of spaces",
     [] {
       // Each of the 1000 lines adds only spaces to the question, which must still squeeze down to
       // the one space before "x".
       std::string file;
       for (int i = 0; i < 1000; ++i) file += "QuestionLine=     \r\n";
       return file + "QuestionLine= x\r\n[End]\r\n";
     }(),
     "1.  x\r\n"},
    {"spaces-only question uses no number",
     "QuestionLine=   \r\n[End]\r\nQuestionLine=x\r\n[End]\r\n",
     "1.  x\r\n"},
};

// Keeps test names short: the cases hold long inputs.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConverterTest : public testing::TestWithParam<Case> {};

TEST_P(ConverterTest, ListingIsExactForEveryBufferSize) {
  const Case& c = GetParam();
  // The largest size is 262144 bytes, so the title of 300000 bytes does not fit in one load even
  // there.
  for (std::size_t buffer_size : kBufferSizes) {
    EXPECT_EQ(ListingOf(c.test_file, buffer_size), c.listing)
        << "buffer size " << buffer_size;
  }
}

TEST_P(ConverterTest, ListingIsExactWhenReadsComeInSmallPieces) {
  const Case& c = GetParam();
  // The buffer stays large here and only the reads are short, so a read that leaves the buffer
  // partly filled must not be taken for the end of the input.
  for (std::size_t piece : {1, 2, 3, 13}) {
    EXPECT_EQ(ListingOf(c.test_file, 64 * 1024, piece), c.listing)
        << "piece size " << piece;
  }
}

// Runs to 1001 to pass 9 to 10, 99 to 100 and 999 to 1000. The [End] after each [Question] finds
// nothing gathered, so it must neither write a line nor use a number.
TEST(ConverterTest, NumbersRunOnThroughEveryCarry) {
  std::string file, listing;
  for (int n = 1; n <= 1001; ++n) {
    file += "QuestionLine=q\r\n[Question]\r\n[End]\r\n";
    listing += std::to_string(n) + ".  q\r\n";
  }
  EXPECT_EQ(ListingOf(file), listing);
}

// The rules as they read, on whole lines, with nothing done for speed: the
// item is squeezed when it is written, numbers are put in front of it.
std::string ListingByTheRules(std::string file) {
  // With no Ctrl-Z, find gives npos and substr keeps the whole file. Bytes before a Ctrl-Z on its
  // own line stay and still count as a line.
  file = file.substr(0, file.find('\x1A'));
  std::string listing, item;
  long long question_no = 0;
  // Clears the item even when nothing is written, so that spaces left by one item cannot lead into
  // the next.
  auto write_item = [&] {
    if (HasText(item)) listing += item + "\r\n";
    item.clear();
  };
  // The size test comes first because substr throws when the start is past the end, as with a bare
  // "QuestionLine" of 12 bytes and a start of 13.
  auto tail = [](const std::string& line, std::size_t start) {
    return line.size() > start ? line.substr(start) : std::string();
  };
  std::size_t at = 0;
  while (at < file.size()) {
    // The min turns npos into the file's end for a last line without a CR; `at` then goes one past
    // the end and the loop stops.
    const std::size_t cr = std::min(file.find('\r', at), file.size());
    const std::string line = file.substr(at, cr - at);
    at = cr + 1;
    // Only an LF straight after the CR belongs to the line end. "a\r\r\n" is thus the line "a" and
    // an empty line, and an LF elsewhere stays in its line.
    if (at < file.size() && file[at] == '\n') ++at;
    // The order of these tests is the precedence of the rules: one line is taken by one rule, so
    // "Title=[Question]" is a title and "QuestionLine=[End]" closes the question.
    if (line.find("Title=") != std::string::npos) {
      // Assigns rather than appends, which is what drops a question still being gathered.
      item = tail(line, 6);
      SqueezeSpaces(item);
      write_item();
    } else if (line.find("[Question]") != std::string::npos ||
               line.find("[End]") != std::string::npos) {
      SqueezeSpaces(item);
      // The number goes up only for a question with text. The item still starts with the space put
      // before its first line, so "1. " and " x" give the two spaces of "1.  x".
      if (HasText(item)) item = std::to_string(++question_no) + ". " + item;
      write_item();
    } else if (line.find("QuestionLine") != std::string::npos) {
      // The space keeps the words of two lines apart; any surplus goes when the item is squeezed
      // at its close.
      item += " " + tail(line, 13);
    }
  }
  // An item still held here is a question that was never closed, and it is left out.
  return listing;
}

// Random files made of markers, their pieces, runs of spaces and line
// ends: the fast paths (lines skipped on a hint, items squeezed as they
// are gathered, long lines taken in pieces, markers split between loads)
// must give what the rules give.
TEST(ConverterEquivalenceTest, RandomFilesGiveWhatTheRulesGive) {
  // Halves such as "Tit" and "le=" can meet to form a marker or stay apart as plain text, and the
  // runs of 70 and 80 bytes are longer than the buffers of about 64.
  const std::string fragments[] = {
      "Title=", "[Question]", "[End]", "QuestionLine", "QuestionLine=",
      "Quest",  "ionLine",    "Tit",   "le=",          "[En",
      "d]",     " ",          "  ",    std::string(70, ' '), "\r",
      "\n",     "\r\n",       "x",     "yz",           "\t",
      "T",      "[",          "Q",     std::string(80, 'w'),
  };
  constexpr std::size_t kCount = std::size(fragments);
  // The fixed seed gives the same files on each run, so a failing round can be repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 400; ++round) {
    std::string file;
    const int length = static_cast<int>(random() % 80);
    for (int i = 0; i < length; ++i) file += fragments[random() % kCount];
    // About one file in ten gets a Ctrl-Z. The + 1 allows a place at the very end and keeps the
    // modulus from being zero for an empty file.
    if (random() % 10 == 0) file.insert(random() % (file.size() + 1), "\x1A");
    const std::string expected = ListingByTheRules(file);
    for (std::size_t buffer_size : kBufferSizes) {
      ASSERT_EQ(ListingOf(file, buffer_size), expected)
          << testing::PrintToString(file) << " buffer " << buffer_size;
    }
  }
}

// Lines of some megabytes, so that their text is gathered in several
// chunks, with runs of spaces across the chunks' edges; one ends in spaces.
TEST(ConverterEquivalenceTest, LinesOfMegabytesGiveWhatTheRulesGive) {
  std::string body;
  // Grows to at least 2.5 MiB. Words of 1 to 7 bytes and gaps of 0 to 4 spaces repeat together
  // only after 35 turns, or 210 bytes, so edges at round sizes fall at varying places in the
  // pattern.
  for (int i = 0; body.size() < (5u << 19); ++i) {
    body += std::string(1 + i % 7, 'w') + std::string(i % 5, ' ');
  }
  const std::string lines[] = {
      "Title=  " + body, "QuestionLine=" + body, "QuestionLine=   " + body,
      "xx" + body + "[End]", body, "QuestionLine=" + std::string(3 << 20, ' '),
  };
  for (const std::string& line : lines) {
    // The lines around the long one show what it did to the question: a title drops "a", a line
    // with [End] closes it so that "b" becomes question 2, and a line without a marker leaves "a
    // b" as one question.
    const std::string file =
        "QuestionLine=a \r\n" + line + "\r\nQuestionLine=  b\r\n[End]\r\n";
    EXPECT_EQ(ListingOf(file, 4096), ListingByTheRules(file))
        << line.substr(0, 20);
  }
}

// Memory running out while a line is held (an endless line from a pipe)
// must come out as a file error the callers report, not as a crash.
TEST(ConverterFailureTest, RunningOutOfMemoryIsAFileError) {
  class ExhaustingInput : public InputFile {
   public:
    std::size_t Read(char* buffer, std::size_t capacity) override {
      // Three reads succeed without giving a line end, so a line is still being held when the
      // fourth one throws.
      if (++reads_ > 3) throw std::bad_alloc();
      std::fill_n(buffer, capacity, 'x');
      return capacity;
    }
    void Close() override {}

   private:
    int reads_ = 0;
  } input;
  MemoryOutputFile output;
  try {
    ConvertListing(input, output, 64);
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 8);
    EXPECT_STREQ(error.what(), "I/O error 8");
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ConverterTest, testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so "empty
                           // file" becomes "empty_file". The cast is needed because isalnum is
                           // undefined for negative char values.
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
