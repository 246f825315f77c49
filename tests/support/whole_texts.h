// What the conversion does to an item as it gathers it (squeeze.h,
// ListingWriter), done to a whole text at once: for tests that state a
// case as a text.
#pragma once

#include <string>

class ListingWriter;

// Shrinks every run of two or more spaces to one space, through the
// squeezing copy. Tabs and other characters are left alone, and so is a
// single leading or trailing space.
void SqueezeSpaces(std::string& text);

// True when the text holds a character other than the space (0x20).
bool HasText(const std::string& text);

// Writes the text, squeezed, as one line of the listing when it has more
// than spaces, then empties it either way.
void WriteItem(ListingWriter& listing, std::string& text);
