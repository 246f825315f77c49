/*
 * Squeezes a text by copying it into a second string with spare room, then swapping.
 */
#include "squeeze.h"

#include <string>

void SqueezeSpaces(std::string& text) {
  std::string squeezed(text.size() + kSqueezeSlack, '\0');
  squeezed.resize(CopySqueezed(text, 0, false, squeezed.data()));
  text.swap(squeezed);
}

bool HasText(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}
