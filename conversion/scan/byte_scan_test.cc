#include "byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "markers.h"
#include "plain_squeeze.h"
#include "scan_levels.h"
#include "scan_targets.h"
#include "squeezing_copy.h"

namespace {

bool IsMarkerStartByte(char c) {
  for (const char start : kMarkerStartBytes) {
    if (c == start) return true;
  }
  return false;
}

// The levels this processor runs. Which ones ran tells whether the vector
// paths were tested at all on this processor (or emulator).
std::vector<ScanLevel> LevelsHere() {
  std::vector<ScanLevel> levels = RunnableScanLevels();
  std::printf("scan levels tested:");
  for (ScanLevel level : levels) std::printf(" %s", NameOf(level));
  std::printf("\n");
  return levels;
}

// Every level must find what a search byte by byte finds, wherever the
// byte sits: in a whole vector, in the tail after the last whole vector,
// at a vector's first or last byte, and wherever the scan starts.
TEST(ByteScanTest, FastScansAgreeWithPlainLoopsEverywhere) {
  const std::vector<ScanLevel> levels = LevelsHere();
  for (std::size_t size = 0; size <= 70; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (char c : {'T', '[', 'Q', ' ', '\r', 'x', '\x1A'}) {
        std::string text(size, 'a');
        if (at < size) text[at] = c;
        if (c == ' ' && at + 1 < size) text[at + 1] = ' ';
        for (std::size_t from = 0; from <= size; ++from) {
          const std::size_t marker_start = static_cast<std::size_t>(
              std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from),
                           text.end(), IsMarkerStartByte) -
              text.begin());
          // A second CR before the first, to see that the last one wins.
          std::string ends = text.substr(from);
          if (!ends.empty() && c == '\r') ends[ends.size() / 3] = '\r';
          const std::size_t last_end = std::min(ends.rfind('\r'), ends.size());
          const std::string_view rest = std::string_view(text).substr(from);
          const std::size_t byte = std::min(rest.find(c), rest.size());
          for (ScanLevel level : levels) {
            SCOPED_TRACE(testing::Message()
                         << NameOf(level) << ": size " << size << " byte '" << c
                         << "' at " << at << " from " << from);
            ASSERT_EQ(ScanTargetFor(level).find_marker_start(text, from),
                      marker_start);
            ASSERT_EQ(ScanTargetFor(level).find_last_line_end(ends), last_end);
            ASSERT_EQ(ScanTargetFor(level).find_byte(rest, c), byte);
          }
        }
      }
    }
  }
}

// An LF counts only where no CR comes right before it (the first byte has
// none), and a marker's first byte in either letter case counts: at every
// level, wherever they sit and wherever the scan starts.
TEST(ByteScanTest, LoneLfsAndMarkerStartsInAnyCaseAreFoundEverywhere) {
  const std::vector<ScanLevel> levels = LevelsHere();
  auto counts = [](std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == '\n') return i == 0 || text[i - 1] != '\r';
    return c == 't' || c == 'T' || c == 'q' || c == 'Q' || c == '[';
  };
  for (std::size_t size = 0; size <= 70; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (char c : {'\n', 't', 'q', '[', 'T', 'Q', 'x', '{', '\xD4'}) {
        for (bool cr_before : {false, true}) {
          std::string text(size, 'a');
          if (at < size) text[at] = c;
          if (cr_before && at > 0 && at <= size) text[at - 1] = '\r';
          for (std::size_t from = 0; from <= size; ++from) {
            std::size_t expected = from;
            while (expected < size && !counts(text, expected)) ++expected;
            for (ScanLevel level : levels) {
              SCOPED_TRACE(testing::Message()
                           << NameOf(level) << ": size " << size << " byte "
                           << int{c} << " at " << at << " from " << from);
              ASSERT_EQ(
                  ScanTargetFor(level).find_lone_lf_or_marker_start(text, from),
                  expected);
            }
          }
        }
      }
    }
  }
}

// The check's block scan at every level, on text with every byte that
// matters to it beside every other: its bits as byte_scan.h states them.
TEST(ByteScanTest, CheckedBlockBitsAreAsStatedAtEveryLevel) {
  const std::string_view bytes = "\r\ntT[{qQiIeEuUxa\xD4\xF4\xF1\xC9";
  std::string text;
  for (std::size_t i = 0; text.size() < 9 * kBlockSize; ++i)
    text += bytes[(i * 7 + i / bytes.size()) % bytes.size()];
  auto is_first = [](char c) {
    return c == 't' || c == 'T' || c == 'q' || c == 'Q' || c == '[';
  };
  auto is_second = [](char c) {
    return std::string_view("iIqQeEuU").find(c) != std::string_view::npos;
  };
  for (ScanLevel level : LevelsHere()) {
    SCOPED_TRACE(NameOf(level));
    BlockBits bits[9];
    bool cr_before = false;
    EXPECT_EQ(ScanTargetFor(level).scan_checked_blocks(text.data(), 9, bits,
                                                       &cr_before),
              std::count(text.begin(), text.end(), '\r'));
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::uint64_t bit = std::uint64_t{1} << (i % kBlockSize);
      const bool last = i % kBlockSize == kBlockSize - 1;
      const bool lone_lf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
      const bool start = is_first(text[i]) && (last || is_second(text[i + 1]));
      EXPECT_EQ((bits[i / kBlockSize].marker_starts & bit) != 0,
                lone_lf || start)
          << i;
      EXPECT_EQ((bits[i / kBlockSize].line_ends & bit) != 0, text[i] == '\r')
          << i;
    }
    EXPECT_EQ(cr_before, text.back() == '\r');
  }
}

std::string Squeezed(ScanLevel level, std::string_view text, bool after_space,
                     std::size_t from = 0) {
  std::string to(text.size() - from + kSqueezeSlack, '#');
  to.resize(
      ScanTargetFor(level).copy_squeezed(text, from, after_space, to.data()));
  return to;
}

// A pair of spaces at the very end, right after a block's edge, and
// lone spaces that stay: at every level.
TEST(ByteScanTest, CopySqueezedPairAtTheVeryEndAndLoneSpaces) {
  const struct {
    std::string text;
    std::string squeezed;
  } cases[] = {
      {"", ""},
      {" ", " "},
      {"  ", " "},
      {std::string(40, 'a') + "  ", std::string(40, 'a') + " "},
      {std::string(16, 'a') + " a", std::string(16, 'a') + " a"},
      {" a a a a a a a a a a a a a a a a a ",
       " a a a a a a a a a a a a a a a a a "},
      {std::string(17, 'a') + "  ", std::string(17, 'a') + " "},
  };
  for (ScanLevel level : LevelsHere()) {
    for (const auto& c : cases) {
      EXPECT_EQ(Squeezed(level, c.text, false), c.squeezed)
          << '"' << c.text << '"';
    }
  }
}

// What the copy must make: the text from `from` on, squeezed the plain
// way, after a space when `after_space`.
std::string Expected(std::string_view text, bool after_space,
                     std::size_t from) {
  const std::string before = after_space ? " " : "";
  return PlainlySqueezed(before + std::string(text.substr(from)))
      .substr(before.size());
}

// A run of spaces of every length that matters, starting at every place:
// in a whole block, across two, in the tail, at the first and last byte;
// with the text before it ending in a space or not; runs side by side;
// and the copy starting anywhere, with spaces just before it or not.
TEST(ByteScanTest, CopySqueezedAgreesWithPlainLoopEverywhere) {
  for (ScanLevel level : LevelsHere()) {
    for (std::size_t size = 0; size <= 70; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (std::size_t run : {1, 2, 3, 15, 16, 17, 40}) {
          for (bool after_space : {false, true}) {
            std::string text(size, 'a');
            for (std::size_t i = at; i < std::min(size, at + run); ++i) {
              text[i] = ' ';
            }
            if (at + run + 1 < size) text[at + run + 1] = ' ';  // a lone one
            if (at >= 3) text[at - 3] = text[at - 2] = ' ';     // a pair
            // Copied from every place on, the bytes before only read.
            for (std::size_t from = 0; from <= size; ++from) {
              SCOPED_TRACE(testing::Message()
                           << NameOf(level) << ": size " << size << " run "
                           << run << " at " << at << " from " << from
                           << " after space " << after_space);
              ASSERT_EQ(Squeezed(level, text, after_space, from),
                        Expected(text, after_space, from));
            }
          }
        }
      }
    }
  }
}

TEST(ByteScanTest, CopySqueezedKeepsTabsAndTheSpaceOfEachRun) {
  const struct {
    std::string text;
    bool after_space;
    std::string squeezed;
  } cases[] = {
      {"", false, ""},
      {"", true, ""},
      {" ", true, ""},
      {" ", false, " "},
      {"  a  ", false, " a "},
      {"  a  ", true, "a "},
      {"a \t  b", false, "a \t b"},
      {std::string(100, ' ') + "x" + std::string(33, ' '), false, " x "},
      {"a\t\t\tb  ", false, "a\t\t\tb "},
  };
  for (ScanLevel level : LevelsHere()) {
    for (const auto& c : cases) {
      EXPECT_EQ(Squeezed(level, c.text, c.after_space), c.squeezed)
          << NameOf(level) << " \"" << c.text << '"';
    }
  }
}

// Every level this processor runs, on blocks with one byte of each kind at
// each place, and on a stretch of blocks, each different.
TEST(ByteScanTest, BlockBitsMarkEveryLineEndAndMarkerStartAtEveryLevel) {
  for (ScanLevel level : LevelsHere()) {
    SCOPED_TRACE(NameOf(level));
    char block[kBlockSize];
    for (std::size_t at = 0; at < kBlockSize; ++at) {
      for (char c : {'\r', 'T', '[', 'Q', '\n', 'q', '\x8D'}) {
        std::fill(block, block + kBlockSize, 'a');
        block[at] = c;
        BlockBits bits;
        ScanTargetFor(level).scan_blocks(block, 1, &bits, false);
        const std::uint64_t bit = std::uint64_t{1} << at;
        EXPECT_EQ(bits.line_ends, c == '\r' ? bit : 0) << at;
        EXPECT_EQ(bits.marker_starts,
                  (c == 'T' || c == '[' || c == 'Q') ? bit : 0)
            << at;
      }
    }
    std::string stretch(kBlockSize * 9, 'a');
    for (std::size_t i = 0; i < stretch.size(); i += 1 + i % 5) {
      stretch[i] = "\rT[Q"[i % 4];
    }
    BlockBits plain[9];
    BlockBits bits[9];
    ScanTargetFor(ScanLevel::kPlain)
        .scan_blocks(stretch.data(), 9, plain, false);
    ScanTargetFor(level).scan_blocks(stretch.data(), 9, bits, false);
    // Counted on the way: the same bits, and every CR.
    BlockBits counted[9];
    EXPECT_EQ(
        ScanTargetFor(level).scan_blocks(stretch.data(), 9, counted, true),
        std::count(stretch.begin(), stretch.end(), '\r'));
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(bits[i].line_ends, plain[i].line_ends) << i;
      EXPECT_EQ(bits[i].marker_starts, plain[i].marker_starts) << i;
      EXPECT_EQ(counted[i].line_ends, plain[i].line_ends) << i;
      EXPECT_EQ(counted[i].marker_starts, plain[i].marker_starts) << i;
    }
  }
}

}  // namespace
