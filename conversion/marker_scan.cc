/*
 * Jumps between the bytes that can start a marker and tests each one.
 */
#include "marker_scan.h"

#include "byte_scan.h"

void NoteMarkersIn(std::string_view text, Markers* found) {
  for (std::size_t at = FindMarkerStart(text, 0); at < text.size();
       at = FindMarkerStart(text, at + 1)) {
    NoteMarkersAt(text.substr(at), found);
  }
}
