#include "marker_scan.h"

#include <algorithm>
#include <cstring>

#include "byte_scan.h"

namespace {

void AddMarkers(std::string_view line, Markers* found) {
  for (std::size_t at = FindMarkerStart(line, 0); at < line.size();
       at = FindMarkerStart(line, at + 1)) {
    NoteMarkersAt(line.substr(at), found);
  }
}

}  // namespace

void MarkerScan::Add(std::string_view piece) {
  // A marker that starts in the bytes carried over ends within the first
  // kCarry bytes of this piece, so looking at the two together finds it.
  char joint[2 * kCarry];
  const std::size_t first_bytes = std::min(piece.size(), kCarry);
  std::memcpy(joint, carry_, carry_size_);
  std::memcpy(joint + carry_size_, piece.data(), first_bytes);
  const std::string_view joined(joint, carry_size_ + first_bytes);
  AddMarkers(joined, &found_);
  AddMarkers(piece, &found_);

  const std::string_view last =
      piece.size() >= kCarry
          ? piece.substr(piece.size() - kCarry)
          : joined.substr(joined.size() - std::min(joined.size(), kCarry));
  std::memcpy(carry_, last.data(), last.size());
  carry_size_ = last.size();
}
