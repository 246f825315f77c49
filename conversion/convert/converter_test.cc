#include "converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "in_out_error.h"
#include "markers.h"
#include "memory_files.h"
#include "reference_model.h"
#include "rule_cases.h"

namespace {

// The same listing must come out whatever the buffer size, so that a line,
// a CR LF pair or a marker split across two buffer loads changes nothing.
constexpr std::size_t kBufferSizes[] = {1,  2,  3,  5,   7,         16,
                                        63, 64, 65, 200, 256 * 1024};

class ConverterTest : public testing::TestWithParam<RuleCase> {};

TEST_P(ConverterTest, ListingIsExactForEveryBufferSize) {
  const RuleCase& c = GetParam();
  for (std::size_t buffer_size : kBufferSizes) {
    EXPECT_EQ(ListingOf(c.test_file, buffer_size), c.listing)
        << "buffer size " << buffer_size;
  }
}

// A pipe's load is what one read gives; a disk file's loads are read full
// across short reads. Either way the loads end anywhere.
TEST_P(ConverterTest, ListingIsExactWhenReadsComeInSmallPieces) {
  const RuleCase& c = GetParam();
  for (ReadAs read_as : {ReadAs::kPipe, ReadAs::kDiskFile}) {
    for (std::size_t piece : {1, 2, 3, 13}) {
      EXPECT_EQ(ListingOf(c.test_file, 64 * 1024, piece, read_as), c.listing)
          << "piece size " << piece
          << (read_as == ReadAs::kDiskFile ? ", a disk file" : ", a pipe");
    }
    EXPECT_EQ(ListingOf(c.test_file, 5, 2, read_as), c.listing)
        << "buffer 5, pieces of 2";
  }
}

TEST(ConverterTest, NumbersRunOnThroughEveryCarry) {
  std::string file, listing;
  for (int n = 1; n <= 1001; ++n) {
    file += "QuestionLine=q\r\n[Question]\r\n[End]\r\n";
    listing += std::to_string(n) + ".  q\r\n";
  }
  EXPECT_EQ(ListingOf(file), listing);
}

// The pieces random test files are made of: each marker, whole and cut
// in two, and its first byte alone.
std::vector<std::string> MarkerFragments() {
  std::vector<std::string> fragments;
  for (const Marker& marker : kMarkerTable) {
    const std::string bytes(marker.bytes);
    const std::size_t half = bytes.size() / 2;
    fragments.insert(fragments.end(),
                     {bytes, bytes + "=", bytes.substr(0, half),
                      bytes.substr(half), bytes.substr(0, 1)});
  }
  return fragments;
}

// Random files made of markers, their pieces, runs of spaces and line
// ends: the fast paths (lines skipped on a hint, items squeezed as they
// are gathered, long lines taken in pieces, markers split between loads)
// must give what the reference model gives.
TEST(ConverterEquivalenceTest, RandomFilesGiveWhatTheModelGives) {
  std::vector<std::string> fragments = MarkerFragments();
  const std::string others[] = {
      " ",  "  ", std::string(70, ' '), "\r", "\n", "\r\n", "x",
      "yz", "\t", std::string(80, 'w'),
  };
  fragments.insert(fragments.end(), std::begin(others), std::end(others));
  const std::size_t kCount = fragments.size();
  std::mt19937 random(20240601);
  for (int round = 0; round < 400; ++round) {
    std::string file;
    const int length = static_cast<int>(random() % 80);
    for (int i = 0; i < length; ++i) file += fragments[random() % kCount];
    if (random() % 10 == 0) file.insert(random() % (file.size() + 1), "\x1A");
    const std::string expected = ReferenceListing(file);
    for (std::size_t buffer_size : kBufferSizes) {
      ASSERT_EQ(ListingOf(file, buffer_size), expected)
          << testing::PrintToString(file) << " buffer " << buffer_size;
    }
  }
}

// Lines of some megabytes, so that their text is gathered in several
// chunks, with runs of spaces across the chunks' edges; one ends in spaces.
TEST(ConverterEquivalenceTest, LinesOfMegabytesGiveWhatTheModelGives) {
  std::string body;
  for (int i = 0; body.size() < (5u << 19); ++i) {
    body += std::string(1 + i % 7, 'w') + std::string(i % 5, ' ');
  }
  const std::string lines[] = {
      "Title=  " + body,
      "QuestionLine=" + body,
      "QuestionLine=   " + body,
      "xx" + body + "[End]",
      body,
      "QuestionLine=" + std::string(3 << 20, ' '),
  };
  for (const std::string& line : lines) {
    const std::string file =
        "QuestionLine=a \r\n" + line + "\r\nQuestionLine=  b\r\n[End]\r\n";
    EXPECT_EQ(ListingOf(file, 4096), ReferenceListing(file))
        << line.substr(0, 20);
  }
}

// Memory running out while a line is held (an endless line from a pipe)
// must come out as a file error the callers report, not as a crash.
TEST(ConverterFailureTest, RunningOutOfMemoryIsAFileError) {
  class ExhaustingInput : public InputFile {
   public:
    std::size_t Read(char* buffer, std::size_t capacity) override {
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
    ListingConversion(input, output, 64).ToEnd();
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 8);
    EXPECT_STREQ(error.what(), "I/O error 8");
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ConverterTest, testing::ValuesIn(kRuleCases),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name +=
                                 std::isalnum(static_cast<unsigned char>(ch))
                                     ? ch
                                     : '_';
                           return name;
                         });

}  // namespace
