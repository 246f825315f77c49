#include "item_text.h"

#include <algorithm>

#include "byte_scan.h"
#include "listing_writer.h"

namespace {

// The number of spaces at the start of `bytes` from `from` on.
std::size_t SpacesFrom(std::string_view bytes, std::size_t from) {
  const std::size_t other = bytes.find_first_not_of(' ', from);
  return (other == std::string_view::npos ? bytes.size() : other) - from;
}

}  // namespace

void SqueezeSpaces(std::string& text) {
  // Nothing moves before the first pair, which most texts do not have.
  const std::size_t first_pair = FindSpacePair(text, 0);
  if (first_pair == text.size()) return;
  // One pass from there: keep a space only when the byte before is not one.
  auto is_pair = [](char a, char b) { return a == ' ' && b == ' '; };
  text.erase(std::unique(text.begin() + first_pair, text.end(), is_pair),
             text.end());
}

void AppendSqueezed(std::string& text, std::string_view more) {
  if (!text.empty() && text.back() == ' ') {
    more.remove_prefix(SpacesFrom(more, 0));
  }
  // Copy the stretches between runs of spaces, each with one space of its
  // run.
  std::size_t from = 0;
  for (;;) {
    const std::size_t pair = FindSpacePair(more, from);
    if (pair == more.size()) break;
    text.append(more.substr(from, pair + 1 - from));
    from = pair + 1 + SpacesFrom(more, pair + 1);
  }
  text.append(more.substr(from));
}

bool HasText(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

void WriteItem(ListingWriter& listing, std::string& text) {
  if (HasText(text)) listing.WriteLine(text);
  text.clear();
}
