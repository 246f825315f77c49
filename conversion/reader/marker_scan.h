// The markers of a line longer than the buffer, which comes in pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "markers.h"

// Notes the markers that `text` holds, as they are: the scan for a marker
// start, then the table at each.
void NoteMarkersIn(std::string_view text, MarkerSet* found);
// Notes the markers that `text` holds in any letter case, the near misses
// that no rule takes: what the check tells of a line with no marker.
void NoteMarkersInAnyCase(std::string_view text, MarkerSet* found);

// The markers of a line that comes in pieces, a marker possibly split
// between two pieces (or more, when pieces are shorter than a marker), as
// kNote(text, found) notes those of a text: NoteMarkersIn, or
// NoteMarkersInAnyCase.
template <void (*kNote)(std::string_view, MarkerSet*)>
class PieceMarkers {
 public:
  void Add(std::string_view piece) {
    // A marker that starts in the bytes carried over ends within the first
    // kCarry bytes of this piece, so looking at the two together finds it.
    char joint[2 * kCarry];
    const std::size_t first_bytes = std::min(piece.size(), kCarry);
    std::memcpy(joint, carry_, carry_size_);
    std::memcpy(joint + carry_size_, piece.data(), first_bytes);
    const std::string_view joined(joint, carry_size_ + first_bytes);
    kNote(joined, &found_);
    kNote(piece, &found_);

    const std::string_view last =
        piece.size() >= kCarry
            ? piece.substr(piece.size() - kCarry)
            : joined.substr(joined.size() - std::min(joined.size(), kCarry));
    std::memcpy(carry_, last.data(), last.size());
    carry_size_ = last.size();
  }
  const MarkerSet& found() const { return found_; }

 private:
  // Enough of the line's last bytes to hold all but the last byte of the
  // longest marker.
  static constexpr std::size_t kCarry = kLongestMarker - 1;

  MarkerSet found_;
  char carry_[kCarry] = {};
  std::size_t carry_size_ = 0;
};
