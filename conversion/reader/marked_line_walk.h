// Finding the lines of a run that hold a marker: where most of the time of
// a conversion goes. Only the bytes that can start a marker are looked at
// closely.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "byte_scan.h"
#include "line_ends.h"
#include "markers.h"

// The walk over a run's lines (see line_ends.h) that finds the lines holding
// a marker and hands each to take(line, markers), in order; lines with none
// are passed over.
//
// This is where nearly all the time of a conversion goes, so there is no
// work for a line as such. The run is scanned 64 blocks of 64 bytes at a
// time, in the widest vector instructions the processor has, for its CRs
// and the bytes that can start a marker (see BlockBits); the walk over
// those bits then looks only at the marker starts, and most lines have
// none: in a line with none so far, a block with none is passed over with
// a test, and the last line end of such blocks is looked back for only
// when a later block has a marker start. A line is delimited only once a marker
// is found in it, from the line ends seen on the way. For a block that starts
// in a line with no marker yet (bit 0 is the block's first byte, shown on the
// left; $ is a CR and / an LF):
//
//   bytes          Answer1=x$/QuestionLine=y$/Answer2=z$/...
//   line_ends      00000000010000000000000001000000000010...
//   marker_starts  00000000000100000000000000000000000000...
//
// The marker start at 11 has one line end before it, at 9: nothing was
// found in the line that it ends, so that line is passed over, and the
// next starts after it (and its LF). "QuestionLine" is noted at 11. No
// marker starts after it in the block, so of the line ends left only the
// first (25) matters, ending the line with the marker, which is taken; the
// last (36) is where the next line starts.
//
// Which lines a walk hands over: those that hold a marker (the
// conversion's); those, and those that hold a byte the check looks at (an
// LF that no CR comes before, a marker's first byte in some letter case:
// ScanCheckedBlocks marks them as marker starts), each with the number of
// line ends before it in the run; or every line (the page's).
enum class WalkedLines { kMarked, kChecked, kEvery };

template <typename Take, WalkedLines kLines = WalkedLines::kMarked>
class MarkedLineWalk {
  static constexpr bool kEveryLine = kLines == WalkedLines::kEvery;
  static constexpr bool kChecked = kLines == WalkedLines::kChecked;

 public:
  MarkedLineWalk(std::string_view run, Take& take) : run_(run), take_(take) {}

  // Walks the `count` blocks of `bits`, the first of them at `first` in
  // the run. A block with no marker start is passed over when the current
  // line has none either, as whatever line ends it holds, only the last
  // matters, and only if a later block holds a marker; it is looked back
  // for then.
  void WalkBlocks(std::size_t first, const BlockBits* bits, std::size_t count) {
    std::size_t walked_to = 0;  // the blocks before it are walked
    for (std::size_t i = 0; i < count; ++i) {
      if (!kEveryLine && bits[i].marker_starts == 0 && !Taken()) {
        // On to the next block with a marker start; after two blocks
        // without, four at a time, as long lines of text span many.
        ++i;
        while (i < count && bits[i].marker_starts == 0) {
          ++i;
          while (i + 4 <= count &&
                 (bits[i].marker_starts | bits[i + 1].marker_starts |
                  bits[i + 2].marker_starts | bits[i + 3].marker_starts) == 0)
            i += 4;
        }
        if (i == count) break;
        PassBlocks(first, bits, walked_to, i);
      }
      WalkBlock((first + i) * kBlockSize, bits[i]);
      walked_to = i + 1;
    }
    if (walked_to != count) PassBlocks(first, bits, walked_to, count);
  }

  // The run's last line, which ends with the run.
  void Finish() {
    if (kEveryLine || Taken()) TakeLineTo(run_.size());
  }

 private:
  // Walks the run's 64-byte block that starts at `block`.
  void WalkBlock(std::size_t block, const BlockBits& bits) {
    std::uint64_t ends = bits.line_ends;
    for (std::uint64_t starts = bits.marker_starts; starts != 0;
         starts &= starts - 1) {
      const std::size_t at = std::countr_zero(starts);
      const std::uint64_t ends_before = ends & ((std::uint64_t{1} << at) - 1);
      if (ends_before != 0) {
        PassLineEnds(block, ends_before);
        ends ^= ends_before;
      }
      // A marker holds no CR, so one that fits in the run is in this line.
      NoteMarkersAt(From(block + at), &found_);
      // The check's marker starts are also LFs, and bytes that may start a
      // marker in other letters: most of them, in text, start none.
      if constexpr (kChecked) {
        const bool lf = run_[block + at] == '\n';
        has_lf_ = has_lf_ || lf;
        looked_at_ = looked_at_ || lf || found_.any() ||
                     StartsLikeAMarker(From(block + at));
      }
    }
    if (ends != 0) PassLineEnds(block, ends);
  }

  // The line ends `ends` of a block, with no marker start among them: the
  // first ends the current line, the last begins the next.
  void PassLineEnds(std::size_t block, std::uint64_t ends) {
    if constexpr (kEveryLine) {
      for (; ends != 0; ends &= ends - 1) {
        const std::size_t end = block + std::countr_zero(ends);
        TakeLineTo(end);
        last_end_ = end;
      }
      return;
    }
    if (Taken()) TakeLineTo(block + std::countr_zero(ends));
    last_end_ = block + kBlockSize - 1 - std::countl_zero(ends);
    // A bit at a time: a block holds few line ends, and this code is
    // built for processors that may have no POPCNT.
    if constexpr (kChecked) {
      for (; ends != 0; ends &= ends - 1) ++line_ends_;
    }
  }

  // Blocks [from, to) of `bits`, passed over in a line with no marker: the
  // last line end among them begins the next line.
  void PassBlocks(std::size_t first, const BlockBits* bits, std::size_t from,
                  std::size_t to) {
    if constexpr (kChecked) {
      for (std::size_t i = from; i < to; ++i) {
        for (std::uint64_t ends = bits[i].line_ends; ends != 0;
             ends &= ends - 1)
          ++line_ends_;
      }
    }
    while (to > from) {
      --to;
      if (const std::uint64_t ends = bits[to].line_ends) {
        last_end_ =
            (first + to) * kBlockSize + kBlockSize - 1 - std::countl_zero(ends);
        return;
      }
    }
  }

  // Whether the current line is handed over at its end.
  bool Taken() const {
    if constexpr (kChecked) return looked_at_;
    return found_.any();
  }

  void TakeLineTo(std::size_t end) {
    const std::size_t start =
        last_end_ == kNoEnd ? 0 : LineStartAfter(run_, last_end_);
    if constexpr (kChecked) {
      take_(From(start).substr(0, end - start), found_, line_ends_, has_lf_);
      looked_at_ = false;
      has_lf_ = false;
    } else {
      take_(From(start).substr(0, end - start), found_);
    }
    found_ = MarkerSet();
  }

  // The run from `at` on, which is within it: no check on the way.
  std::string_view From(std::size_t at) const {
    return std::string_view(run_.data() + at, run_.size() - at);
  }

  static constexpr std::size_t kNoEnd = static_cast<std::size_t>(-1);
  std::string_view run_;
  Take& take_;
  // The CR before the current line, kNoEnd for the run's first line: the
  // line's start is worked out from it only when the line is taken.
  std::size_t last_end_ = kNoEnd;
  MarkerSet found_;  // in the current line so far
  // kChecked: the current line holds a byte the check looks at, an LF
  // that ends no line, and the line ends before it in the run.
  bool looked_at_ = false;
  bool has_lf_ = false;
  std::uint64_t line_ends_ = 0;
};

// The blocks the walk scans at a time: a segment, 4 KiB.
inline constexpr std::size_t kSegmentBlocks = 64;

// How far a walk has counted the line ends (CRs) of its run, kept up to
// date as it goes: `line_ends` of them lie before `counted_to`, which is
// at or after the end of the line being taken, and at most a segment
// after it. The number of a line then costs a count of
// the few bytes between, whatever its place in the run.
struct WalkCount {
  const char* counted_to = nullptr;
  std::uint64_t line_ends = 0;
};

// Calls take(line, markers) for each line of `run` that kLines names (for
// kChecked, take(line, markers, line_ends_before_it, has_lf), has_lf telling
// whether the line holds an LF). With `count`, the
// run's line ends are counted on the way, at next to no cost, and kept in
// it.
template <WalkedLines kLines = WalkedLines::kMarked, typename Take>
void ForEachMarkedLine(std::string_view run, Take&& take,
                       WalkCount* count = nullptr) {
  MarkedLineWalk<Take, kLines> walk(run, take);
  bool cr_before = false;  // kChecked: the byte before the segment is a CR
  const std::size_t whole = run.size() / kBlockSize;
  BlockBits bits[kSegmentBlocks];
  if (count != nullptr) *count = {run.data(), 0};
  auto walk_segment = [&](const char* data, std::size_t first,
                          std::size_t blocks, std::size_t end) {
    std::uint64_t line_ends = 0;
    if constexpr (kLines == WalkedLines::kChecked) {
      line_ends = ScanCheckedBlocks(data, blocks, bits, &cr_before);
    } else {
      line_ends = ScanBlocks(data, blocks, bits, count != nullptr);
    }
    if (count != nullptr) {
      count->counted_to = run.data() + end;
      count->line_ends += line_ends;
    }
    walk.WalkBlocks(first, bits, blocks);
  };
  for (std::size_t first = 0; first < whole; first += kSegmentBlocks) {
    const std::size_t blocks = std::min(kSegmentBlocks, whole - first);
    walk_segment(run.data() + first * kBlockSize, first, blocks,
                 (first + blocks) * kBlockSize);
  }
  if (const std::size_t rest = run.size() % kBlockSize) {
    // The last bytes, on their own: the run may end where its memory does.
    char tail[kBlockSize] = {};
    std::memcpy(tail, run.data() + whole * kBlockSize, rest);
    walk_segment(tail, whole, 1, run.size());
  }
  walk.Finish();
}
