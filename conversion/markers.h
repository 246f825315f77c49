// Finding the four markers: in the lines of a run, where most of the time
// of a conversion goes, and in a line longer than the buffer, which comes in
// pieces. Only the bytes that can start a marker ('T', '[', 'Q') are looked
// at closely.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "byte_scan.h"
#include "line_run.h"

constexpr std::string_view kTitleMarker = "Title=";
constexpr std::string_view kQuestionMarker = "[Question]";
constexpr std::string_view kEndMarker = "[End]";
constexpr std::string_view kQuestionLineMarker = "QuestionLine";

// Where the text that a rule copies starts in its line, counted from the
// line's start wherever in the line the marker stood: just past the title
// marker, and past the question line marker and the byte after it.
constexpr std::size_t kTitleTextStart = kTitleMarker.size();
constexpr std::size_t kQuestionLineTextStart = kQuestionLineMarker.size() + 1;

// Which markers a line holds, anywhere in it.
struct Markers {
  bool title = false;
  bool question = false;
  bool end = false;
  bool question_line = false;

  // Asked at each line end after a marker start, and at the end of each
  // block: one test, no branches.
  bool any() const { return (title | question | end | question_line) != 0; }
};

// Notes the markers that start at `rest`'s first byte.
inline void NoteMarkersAt(std::string_view rest, Markers* found) {
  switch (rest[0]) {
    case 'T':
      found->title |= rest.starts_with(kTitleMarker);
      break;
    case '[':
      found->question |= rest.starts_with(kQuestionMarker);
      found->end |= rest.starts_with(kEndMarker);
      break;
    case 'Q':
      found->question_line |= rest.starts_with(kQuestionLineMarker);
      break;
  }
}

// Calls take(line, markers) for each line of a run (see line_run.h) that
// holds a marker, in order; lines with none are passed over.
//
// This is where nearly all the time of a conversion goes, so there is no
// work for a line as such. The run is scanned 64 blocks of 64 bytes at a
// time, in the widest vector instructions the processor has, for its CRs
// and the bytes that can start a marker; the walk over those bits then
// looks only at the marker starts, and most lines have none. A line is
// delimited only once a marker is found in it, from the line ends seen on
// the way.
template <typename Take>
void ForEachMarkedLine(std::string_view run, Take&& take) {
  constexpr std::size_t kNoEnd = static_cast<std::size_t>(-1);
  std::size_t last_end = kNoEnd;  // the CR before the current line, if any
  Markers found;                  // in the current line
  auto take_line_to = [&](std::size_t end) {
    const std::size_t start =
        last_end == kNoEnd ? 0 : LineStartAfter(run, last_end);
    take(run.substr(start, end - start), found);
    found = Markers();
  };
  auto last_bit = [](std::uint64_t bits) {
    return kBlockSize - 1 - std::countl_zero(bits);
  };
  auto walk = [&](std::size_t block, const BlockBits& bits) {
    std::uint64_t ends = bits.line_ends;
    for (std::uint64_t starts = bits.marker_starts; starts != 0;
         starts &= starts - 1) {
      const std::size_t at = std::countr_zero(starts);
      const std::uint64_t ends_before = ends & ((std::uint64_t{1} << at) - 1);
      if (ends_before != 0) {
        if (found.any()) take_line_to(block + std::countr_zero(ends_before));
        last_end = block + last_bit(ends_before);
        ends ^= ends_before;
      }
      // A marker holds no CR, so one that fits in the run is in this line.
      NoteMarkersAt(run.substr(block + at), &found);
    }
    if (ends != 0) {
      if (found.any()) take_line_to(block + std::countr_zero(ends));
      last_end = block + last_bit(ends);
    }
  };
  constexpr std::size_t kSegment = 64;  // blocks scanned at a time
  const std::size_t whole = run.size() / kBlockSize;
  BlockBits bits[kSegment];
  for (std::size_t first = 0; first < whole; first += kSegment) {
    const std::size_t count = std::min(kSegment, whole - first);
    ScanBlocks(run.data() + first * kBlockSize, count, bits);
    for (std::size_t i = 0; i < count; ++i) {
      walk((first + i) * kBlockSize, bits[i]);
    }
  }
  if (const std::size_t rest = run.size() % kBlockSize) {
    // The last bytes, on their own: the run may end where its memory does.
    char tail[kBlockSize] = {};
    std::memcpy(tail, run.data() + whole * kBlockSize, rest);
    ScanBlocks(tail, 1, bits);
    walk(whole * kBlockSize, bits[0]);
  }
  if (found.any()) take_line_to(run.size());
}

// The markers of a line that comes in pieces, a marker possibly split
// between two pieces (or more, when pieces are shorter than a marker).
class MarkerScan {
 public:
  void Add(std::string_view piece);
  const Markers& found() const { return found_; }

 private:
  // Enough of the line's last bytes to hold all but the last byte of the
  // longest marker.
  static constexpr std::size_t kCarry = kQuestionLineMarker.size() - 1;

  Markers found_;
  char carry_[kCarry] = {};
  std::size_t carry_size_ = 0;
};
