#include "line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory_files.h"

namespace {

std::vector<std::string> LinesOf(const std::string& bytes,
                                 std::size_t buffer_size) {
  MemoryInputFile input(bytes);
  LineReader reader(input, buffer_size);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadLine(&line)) lines.emplace_back(line);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReaderTest, SplitsAtCrAndSkipsTheLfAfterIt) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb", {"a\n\nb"}},
      {"a\r\n\nb", {"a", "\nb"}},
      {"a\r\r\n", {"a", ""}},
      {"\x1A", {}},
      {"a\x1A\r\nb", {"a"}},
      {"a\r\x1A", {"a"}},
      {"a\r\n\x1A", {"a"}},
      {"a\r\n\r\n\x1A\r\n", {"a", ""}},
  };
  for (const auto& c : cases) {
    for (std::size_t buffer_size : {1, 2, 3, 4, 1024}) {
      EXPECT_EQ(LinesOf(c.bytes, buffer_size), c.lines)
          << testing::PrintToString(c.bytes) << " buffer " << buffer_size;
    }
  }
}

TEST(LineReaderTest, BufferBoundaries) {
  // Buffer of 4 bytes: each case puts its interesting byte at a boundary.
  const struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"CR last in a load, LF first in the next", "abc\r\ndef", {"abc", "def"}},
      {"CR last in a load, no LF after it", "abc\rdef", {"abc", "def"}},
      {"CR last in a load, then a lone LF line", "abc\r\n\ndef", {"abc", "\ndef"}},
      {"CR last in a load, Ctrl-Z first in the next", "abc\r\x1A" "def", {"abc"}},
      {"line longer than the buffer", "0123456789\r\nx", {"0123456789", "x"}},
      {"long line ended by the input", "0123456789", {"0123456789"}},
      {"long line cut by Ctrl-Z", "0123456\x1A" "89", {"0123456"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOf(c.bytes, 4), c.lines) << c.what;
  }
}

TEST(LineReaderTest, ReadsNothingAfterCtrlZ) {
  MemoryInputFile input("a\x1A" + std::string(100, 'b'));
  LineReader reader(input, 4);
  std::string_view line;
  while (reader.ReadLine(&line)) {
  }
  EXPECT_EQ(input.position(), 4u);  // the load that held the Ctrl-Z, no more
}

}  // namespace
