// The markers of a line longer than the buffer, which comes in pieces.
#pragma once

#include <cstddef>
#include <string_view>

#include "markers.h"

// The markers of a line that comes in pieces, a marker possibly split
// between two pieces (or more, when pieces are shorter than a marker).
class MarkerScan {
 public:
  void Add(std::string_view piece);
  const Markers& found() const { return found_; }

 private:
  // Enough of the line's last bytes to hold all but the last byte of the
  // longest marker.
  static constexpr std::size_t kCarry = kLongestMarker - 1;

  Markers found_;
  char carry_[kCarry] = {};
  std::size_t carry_size_ = 0;
};
