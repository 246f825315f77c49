// Operations on an item text: a title, or the text of a question.
#pragma once

#include <string>
#include <string_view>

class ListingWriter;

// Shrinks every run of two or more spaces to one space. Tabs and other
// characters are left alone, and so is a single leading or trailing space.
void SqueezeSpaces(std::string& text);

// Appends `more` to a text that has no two spaces in a row, keeping it so:
// the result is SqueezeSpaces(text + more), found without going over the
// whole text again. An item gathered this way never holds a run of spaces,
// however many the test file has.
void AppendSqueezed(std::string& text, std::string_view more);

// True when the text holds a character other than the space (0x20).
bool HasText(const std::string& text);

// Writes the text as one line of the listing when it HasText, then empties
// it either way.
void WriteItem(ListingWriter& listing, std::string& text);
