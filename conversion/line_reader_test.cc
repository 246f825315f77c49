#include "line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory_files.h"

namespace {

// The next whole line, its pieces joined; false at the end of the input.
bool ReadLine(LineReader& reader, std::string* line) {
  LineReader::Piece piece;
  if (!reader.ReadPiece(&piece)) return false;
  line->assign(piece.bytes);
  while (!piece.ends_line) {
    reader.ReadPiece(&piece);
    line->append(piece.bytes);
  }
  return true;
}

std::vector<std::string> LinesOf(const std::string& bytes,
                                 std::size_t buffer_size) {
  MemoryInputFile input(bytes);
  LineReader reader(input, buffer_size);
  std::vector<std::string> lines;
  std::string line;
  while (ReadLine(reader, &line)) lines.push_back(line);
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

struct PieceRecord {
  std::string bytes;
  bool ends_line;
  bool operator==(const PieceRecord&) const = default;
};

void PrintTo(const PieceRecord& p, std::ostream* os) {
  *os << testing::PrintToString(p.bytes) << (p.ends_line ? " end" : " more");
}

std::vector<PieceRecord> PiecesOf(const std::string& bytes,
                                  std::size_t buffer_size,
                                  std::size_t read_size = std::string::npos) {
  MemoryInputFile input(bytes, read_size);
  LineReader reader(input, buffer_size);
  std::vector<PieceRecord> pieces;
  LineReader::Piece piece;
  while (reader.ReadPiece(&piece)) {
    pieces.push_back({std::string(piece.bytes), piece.ends_line});
  }
  return pieces;
}

TEST(LineReaderTest, LineLongerThanTheBufferComesInBufferSizedPieces) {
  using Pieces = std::vector<PieceRecord>;
  const struct {
    std::string bytes;
    Pieces pieces;
  } cases[] = {
      {"abcd", {{"abcd", false}, {"", true}}},
      {"abcdef\r\nxy", {{"abcd", false}, {"ef", true}, {"xy", true}}},
      {"abcd\r\n", {{"abcd", false}, {"", true}}},
      {"ab\r\ncdefgh\rz", {{"ab", true}, {"cdef", false}, {"gh", true},
                            {"z", true}}},
      {"abcdefgh\x1Axyz", {{"abcd", false}, {"efgh", false}, {"", true}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PiecesOf(c.bytes, 4), c.pieces) << testing::PrintToString(c.bytes);
  }
}

// A line that fits is handed whole even when it straddles two loads: the
// unfinished part is moved to the front and the next load read behind it.
TEST(LineReaderTest, LineThatFitsIsWholeWhereverTheLoadsEnd) {
  const std::string bytes = "abc\r\ndefgh\r\nij\r\n";
  for (std::size_t read_size = 1; read_size <= 8; ++read_size) {
    EXPECT_EQ(PiecesOf(bytes, 8, read_size),
              (std::vector<PieceRecord>{{"abc", true}, {"defgh", true},
                                        {"ij", true}}))
        << "reads of " << read_size;
  }
}

// Line ends are found 64 bytes at a time: CRs at every place around block
// edges, in loads that end anywhere, and old CRs left behind in the buffer
// by a longer earlier load must not be seen after a short last one.
TEST(LineReaderTest, LineEndsAroundBlockEdgesAndAfterShortLoads) {
  for (std::size_t first : {0, 1, 62, 63, 64, 65, 127, 128, 129}) {
    for (std::size_t buffer_size : {64, 100, 128, 1024}) {
      for (std::size_t read_size : {1000, 129, 64, 63, 7}) {
        const std::string line(first, 'x');
        std::string bytes = line + "\r" + std::string(first % 7, 'y') +
                            "\r\r\n" + line + "z";
        Lines expected = {line, std::string(first % 7, 'y'), "", line + "z"};
        MemoryInputFile input(bytes, read_size);
        LineReader reader(input, buffer_size);
        Lines lines;
        std::string read;
        while (ReadLine(reader, &read)) lines.push_back(read);
        EXPECT_EQ(lines, expected) << first << " " << buffer_size << " "
                                   << read_size;
      }
    }
  }
  // The first load fills the buffer with CRs; the last holds none.
  MemoryInputFile input(std::string(20, '\r') + "z" + "abc", 21);
  LineReader reader(input, 64);
  std::string line;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(ReadLine(reader, &line));
  ASSERT_TRUE(ReadLine(reader, &line));
  EXPECT_EQ(line, "zabc");
  EXPECT_FALSE(ReadLine(reader, &line));
}

// The marker starts noted while looking for line ends must be exact: the
// conversion looks for markers only between them. Lines with none, one or
// two of them, at block edges, across loads and in pieces of long lines.
TEST(LineReaderTest, NotesTheFirstAndLastMarkerStartOfEachPiece) {
  std::string bytes;
  for (int i = 0; i < 400; ++i) {
    std::string line(i % 131, 'a');
    if (!line.empty() && i % 3 != 0) line[i * 7 % line.size()] = "T[Q"[i % 3];
    if (!line.empty() && i % 4 == 0) line[i * 5 % line.size()] = 'Q';
    bytes += line + (i % 2 ? "\r\n" : "\r");
  }
  for (std::size_t buffer_size : {16, 64, 65, 200, 4096}) {
    MemoryInputFile input(bytes, 77);
    LineReader reader(input, buffer_size);
    LineReader::Piece piece;
    while (reader.ReadPiece(&piece)) {
      const std::size_t first = piece.bytes.find_first_of("T[Q");
      const std::size_t last = piece.bytes.find_last_of("T[Q");
      const std::size_t none = piece.bytes.size();
      ASSERT_EQ(piece.first_marker_start, first == piece.bytes.npos ? none : first)
          << piece.bytes << " buffer " << buffer_size;
      ASSERT_EQ(piece.last_marker_start, last == piece.bytes.npos ? none : last)
          << piece.bytes << " buffer " << buffer_size;
    }
  }
}

TEST(LineReaderTest, ReadsNothingAfterCtrlZ) {
  MemoryInputFile input("a\x1A" + std::string(100, 'b'));
  LineReader reader(input, 4);
  std::string line;
  while (ReadLine(reader, &line)) {
  }
  EXPECT_EQ(input.position(), 4u);  // the load that held the Ctrl-Z, no more
}

}  // namespace
