#include "item_text.h"

#include <algorithm>

#include "listing_writer.h"

void SqueezeSpaces(std::string& text) {
  // One pass: keep a space only when the character before it is not one.
  auto is_pair = [](char a, char b) { return a == ' ' && b == ' '; };
  text.erase(std::unique(text.begin(), text.end(), is_pair), text.end());
}

bool HasText(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

void WriteItem(ListingWriter& listing, std::string& text) {
  if (HasText(text)) listing.WriteLine(text);
  text.clear();
}
