/*
 * Puts a whole text through the listing's own squeezing and writing.
 */
#include "whole_texts.h"

#include "listing_writer.h"
#include "squeezing_copy.h"

void SqueezeSpaces(std::string& text) {
  std::string squeezed(text.size() + kSqueezeSlack, '\0');
  // Cuts off the slack and whatever the squeezing saved.
  squeezed.resize(CopySqueezed(text, 0, false, squeezed.data()));
  text.swap(squeezed);
}

bool HasText(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

void WriteItem(ListingWriter& listing, std::string& text) {
  listing.StartItem(0);
  listing.AppendToItem(text, 0, false);
  // A text of spaces alone gets no line.
  if (listing.ItemHasText()) listing.WriteItem({});
  text.clear();
}
