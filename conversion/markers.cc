/*
 * Records which markers occur in a line, whether the line is whole or arrives in pieces. Candidate
 * start bytes are located first and only those are compared with the full markers, each hit
 * setting a flag that stays set. For a line in pieces, Add must get the pieces in order, since it
 * carries the last bytes of one call into the next.
 */
#include "markers.h"

#include <algorithm>
#include <cstring>

#include "byte_scan.h"

namespace {

// Notes the markers that start at `rest`'s first byte.
void NoteMarkersAt(std::string_view rest, Markers* found) {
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

void AddMarkers(std::string_view line, Markers* found,
                std::size_t first_start = 0,
                std::size_t last_start = std::string_view::npos) {
  // Subtracting before adding keeps the default last_start from wrapping to 0; an empty line wraps
  // twice and gives an empty range.
  const std::string_view starts =
      line.substr(0, std::min(last_start, line.size() - 1) + 1);
  for (std::size_t at = FindMarkerStart(starts, first_start);
       at < starts.size(); at = FindMarkerStart(starts, at + 1)) {
    // Taken from the whole line, so a marker may run on past last_start.
    NoteMarkersAt(line.substr(at), found);
  }
}

}  // namespace

Markers FindMarkers(std::string_view line) {
  Markers found;
  AddMarkers(line, &found);
  return found;
}

Markers FindMarkers(std::string_view line, std::size_t first_start,
                    std::size_t last_start) {
  Markers found;
  if (first_start >= line.size()) return found;  // most lines
  NoteMarkersAt(line.substr(first_start), &found);
  if (last_start > first_start) {
    AddMarkers(line, &found, first_start + 1, last_start);
  }
  return found;
}

void MarkerScan::Add(std::string_view piece) {
  // A marker that starts in the bytes carried over ends within the first
  // kCarry bytes of this piece, so looking at the two together finds it.
  char joint[2 * kCarry];
  const std::size_t head = std::min(piece.size(), kCarry);
  std::memcpy(joint, carry_, carry_size_);
  std::memcpy(joint + carry_size_, piece.data(), head);
  const std::string_view joined(joint, carry_size_ + head);
  AddMarkers(joined, &found_);
  AddMarkers(piece, &found_);

  // A short piece keeps older bytes too: after "xxQuest", "ionLine=a" leaves "stionLine=a", 11
  // bytes.
  const std::string_view last = piece.size() >= kCarry
                                    ? piece.substr(piece.size() - kCarry)
                                    : joined.substr(joined.size() -
                                                    std::min(joined.size(), kCarry));
  std::memcpy(carry_, last.data(), last.size());
  carry_size_ = last.size();
}
