#include "line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_ends.h"
#include "memory_files.h"

namespace {

using Lines = std::vector<std::string>;

struct PieceRecord {
  std::string bytes;
  bool ends_line;
  bool operator==(const PieceRecord&) const = default;
};

void PrintTo(const PieceRecord& p, std::ostream* os) {
  *os << testing::PrintToString(p.bytes) << (p.ends_line ? " end" : " more");
}

// Every case reads the input as a pipe, whose reads may come short, and
// as a disk file, whose loads come full.
class LineReaderTest : public testing::TestWithParam<bool> {
 protected:
  // The lines that the reader's pieces hold, split at their line ends; a
  // piece that does not end its last line is joined with the next.
  Lines LinesOf(const std::string& bytes, std::size_t buffer_size,
                std::size_t read_size = std::string::npos) {
    MemoryInputFile input(bytes, read_size, GetParam());
    LineReader reader(input, buffer_size);
    Lines lines;
    bool goes_on = false;  // the last line goes on in the next piece
    LineReader::Run piece;
    while (reader.ReadRun(&piece)) {
      std::string_view run = piece.bytes;
      for (bool first = true;; first = false) {
        const std::size_t end = FirstLineEnd(run);
        if (first && goes_on) {
          lines.back().append(run.substr(0, end));
        } else {
          lines.emplace_back(run.substr(0, end));
        }
        if (end == run.size()) break;
        run.remove_prefix(LineStartAfter(run, end));
      }
      goes_on = !piece.ends_line;
    }
    return lines;
  }

  std::vector<PieceRecord> PiecesOf(const std::string& bytes,
                                    std::size_t buffer_size,
                                    std::size_t read_size = std::string::npos) {
    MemoryInputFile input(bytes, read_size, GetParam());
    LineReader reader(input, buffer_size);
    std::vector<PieceRecord> pieces;
    LineReader::Run piece;
    while (reader.ReadRun(&piece)) {
      pieces.push_back({std::string(piece.bytes), piece.ends_line});
    }
    return pieces;
  }
};

INSTANTIATE_TEST_SUITE_P(PipeAndDiskFile, LineReaderTest,
                         testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "DiskFile" : "Pipe";
                         });

TEST_P(LineReaderTest, SplitsAtCrAndSkipsTheLfAfterIt) {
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

TEST_P(LineReaderTest, BufferBoundaries) {
  // Buffer of 4 bytes: each case puts its interesting byte at a boundary.
  const struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"CR last in a load, LF first in the next", "abc\r\ndef", {"abc", "def"}},
      {"CR last in a load, no LF after it", "abc\rdef", {"abc", "def"}},
      {"CR last in a load, then a lone LF line",
       "abc\r\n\ndef",
       {"abc", "\ndef"}},
      {"CR last in a load, Ctrl-Z first in the next",
       "abc\r\x1A"
       "def",
       {"abc"}},
      {"line longer than the buffer", "0123456789\r\nx", {"0123456789", "x"}},
      {"long line ended by the input", "0123456789", {"0123456789"}},
      {"long line cut by Ctrl-Z",
       "0123456\x1A"
       "89",
       {"0123456"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOf(c.bytes, 4), c.lines) << c.what;
  }
}

TEST_P(LineReaderTest, LineLongerThanTheBufferComesInBufferSizedPieces) {
  using Pieces = std::vector<PieceRecord>;
  const struct {
    std::string bytes;
    Pieces pieces;
  } cases[] = {
      {"abcd", {{"abcd", false}, {"", true}}},
      {"abcdef\r\nxy", {{"abcd", false}, {"ef", true}, {"xy", true}}},
      {"abcd\r\n", {{"abcd", false}, {"", true}}},
      {"ab\r\ncdefgh\rz",
       {{"ab", true}, {"cdef", false}, {"gh", true}, {"z", true}}},
      {"abcdefgh\x1Axyz", {{"abcd", false}, {"efgh", false}, {"", true}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PiecesOf(c.bytes, 4), c.pieces)
        << testing::PrintToString(c.bytes);
  }
}

// A line that fits is handed whole even when it straddles two loads: the
// unfinished part is moved to the front and the next load read behind it.
TEST_P(LineReaderTest, LineThatFitsIsWholeWhereverTheLoadsEnd) {
  const std::string bytes = "abc\r\ndefgh\r\nij\r\n";
  for (std::size_t read_size = 1; read_size <= 8; ++read_size) {
    for (const PieceRecord& piece : PiecesOf(bytes, 8, read_size)) {
      EXPECT_TRUE(piece.ends_line) << piece.bytes << " reads of " << read_size;
    }
    EXPECT_EQ(LinesOf(bytes, 8, read_size), (Lines{"abc", "defgh", "ij"}))
        << "reads of " << read_size;
  }
}

// The whole lines of a load come in one piece, up to the last line end.
TEST_P(LineReaderTest, HandsAllWholeLinesOfALoadAtOnce) {
  EXPECT_EQ(PiecesOf("ab\rc\r\nd\r\ref", 64, 64),
            (std::vector<PieceRecord>{{"ab\rc\r\nd\r", true}, {"ef", true}}));
  EXPECT_EQ(PiecesOf("ab\rc\r\nd\r\n", 64, 64),
            (std::vector<PieceRecord>{{"ab\rc\r\nd", true}}));
}

// Line ends are found 16 bytes at a time from the end of a load: CRs at
// every place around block edges, in loads that end anywhere, and old CRs
// left behind in the buffer by a longer earlier load must not be seen after
// a short last one.
TEST_P(LineReaderTest, LineEndsAroundBlockEdgesAndAfterShortLoads) {
  for (std::size_t first : {0, 1, 15, 16, 17, 62, 63, 64, 65, 127, 128, 129}) {
    for (std::size_t buffer_size : {64, 100, 128, 1024}) {
      for (std::size_t read_size : {1000, 129, 64, 63, 16, 7}) {
        const std::string line(first, 'x');
        std::string bytes =
            line + "\r" + std::string(first % 7, 'y') + "\r\r\n" + line + "z";
        Lines expected = {line, std::string(first % 7, 'y'), "", line + "z"};
        EXPECT_EQ(LinesOf(bytes, buffer_size, read_size), expected)
            << first << " " << buffer_size << " " << read_size;
      }
    }
  }
  // The first load fills the buffer with CRs; the last holds none.
  Lines expected(20, "");
  expected.push_back("zabc");
  EXPECT_EQ(LinesOf(std::string(20, '\r') + "z" + "abc", 64, 21), expected);
}

// Nothing is read past the load that holds a Ctrl-Z.
TEST_P(LineReaderTest, ReadsNothingAfterCtrlZ) {
  for (std::size_t before : {1, 30, 61}) {
    MemoryInputFile input(
        std::string(before, 'a') + "\x1A" + std::string(100, 'b'),
        std::string::npos, GetParam());
    LineReader reader(input, 4);
    LineReader::Run piece;
    while (reader.ReadRun(&piece)) {
    }
    EXPECT_EQ(input.position(), (before / 4 + 1) * 4) << before;
  }
}

// The first bytes tell the encoding, also of a file that starts with the
// Ctrl-Z that ends its input, however short its reads.
TEST_P(LineReaderTest, FirstBytesAreWholeWhenTheInputStartsWithCtrlZ) {
  const std::string bytes("\x1A\0\0\0\0\0\0\0\n\r", 10);
  for (std::size_t read_size : {1, 2, 3, 64}) {
    MemoryInputFile input(bytes, read_size, GetParam());
    LineReader reader(input, 2, true);
    LineReader::Run piece;
    while (reader.ReadRun(&piece)) {
    }
    EXPECT_EQ(reader.first_bytes(), bytes.substr(0, 4)) << read_size;
    EXPECT_TRUE(reader.text_after_ctrl_z()) << read_size;
  }
}

// An empty read is the end of the input, even from a file that would give
// more after it: the reader never reads on past one.
TEST(LineReaderEndTest, TheFirstEmptyReadEndsTheInput) {
  class Stuttering : public MemoryInputFile {
   public:
    using MemoryInputFile::MemoryInputFile;
    std::size_t Read(char* buffer, std::size_t capacity) override {
      ++reads_;
      if (reads_ % 2 == 0) return 0;
      return MemoryInputFile::Read(buffer, capacity);
    }
    int reads() const { return reads_; }

   private:
    int reads_ = 0;
  };
  for (bool disk_file : {false, true}) {
    Stuttering input("ab\rcd\ref\r", 3, disk_file);
    LineReader reader(input, 16);
    LineReader::Run run;
    std::string read;
    while (reader.ReadRun(&run)) read += std::string(run.bytes) + "|";
    EXPECT_EQ(read, "ab|") << disk_file;
    EXPECT_EQ(input.reads(), 2) << disk_file;
  }
}

}  // namespace
