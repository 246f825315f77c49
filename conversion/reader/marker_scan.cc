/*
 * Finds the markers in a text by scanning for bytes that could start one and trying the marker
 * table only there, resuming one byte further on.
 */
#include "marker_scan.h"

#include "byte_scan.h"

void NoteMarkersIn(std::string_view text, MarkerSet* found) {
  for (std::size_t at = FindMarkerStart(text, 0); at < text.size();
       at = FindMarkerStart(text, at + 1)) {
    NoteMarkersAt(text.substr(at), found);
  }
}

void NoteMarkersInAnyCase(std::string_view text, MarkerSet* found) {
  for (std::size_t at = FindLoneLfOrMarkerStart(text, 0); at < text.size();
       at = FindLoneLfOrMarkerStart(text, at + 1)) {
    for (std::size_t row = 0; row < kMarkerTable.size(); ++row) {
      // Or-ing keeps the bits of earlier calls, as PieceMarkers gathers all pieces of a line in
      // one set.
      if (marker_table::StartsWithRowInAnyCase(text.substr(at), row))
        found->bits |= std::uint32_t{1} << row;
    }
  }
}
