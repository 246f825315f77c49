#include "item_text.h"

#include <algorithm>
#include <cstring>

#include "byte_scan.h"
#include "listing_writer.h"

namespace {

// Squeezes `text` from `from` on, where no two spaces in a row start
// before `from`. Nothing moves before the first pair, which most texts do
// not have; from there the stretches between runs of spaces move down, each
// with one space of the run after it.
void SqueezeFrom(std::string& text, std::size_t from) {
  const std::string_view bytes = text;  // read always ahead of the writes
  std::size_t pair = FindSpacePair(bytes, from);
  if (pair == bytes.size()) return;
  char* data = text.data();
  std::size_t kept = pair + 1;
  for (;;) {
    const std::size_t next = FindNonSpace(bytes, pair + 1);
    if (next == bytes.size()) break;  // the run ends the text
    pair = FindSpacePair(bytes, next);
    const std::size_t stretch = std::min(pair + 1, bytes.size()) - next;
    std::memmove(data + kept, data + next, stretch);
    kept += stretch;
    if (pair == bytes.size()) break;
  }
  text.resize(kept);
}

}  // namespace

void SqueezeSpaces(std::string& text) { SqueezeFrom(text, 0); }

// Copied whole and then squeezed in place: one copy and one scan for the
// usual text with no run of spaces. A run is squeezed from the last byte
// before the join, where a pair may straddle it.
void AppendSqueezed(std::string& text, std::string_view more) {
  const std::size_t joint = text.empty() ? 0 : text.size() - 1;
  text.append(more);
  SqueezeFrom(text, joint);
}

bool HasText(const std::string& text) {
  return FindNonSpace(text, 0) != text.size();
}

void WriteItem(ListingWriter& listing, std::string& text) {
  if (HasText(text)) listing.WriteLine(text);
  text.clear();
}
