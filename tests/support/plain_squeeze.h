// Squeezing the plain way, byte by byte, for the tests to check the fast
// squeezing copies by: it shares no code with them.
#pragma once

#include <string>
#include <string_view>

// `text` with every space that follows a space left out.
inline std::string PlainlySqueezed(std::string_view text) {
  std::string squeezed;
  for (char c : text) {
    if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += c;
  }
  return squeezed;
}

// True when `text` holds a byte other than the space.
inline bool PlainlyHasText(std::string_view text) {
  return text.find_first_not_of(' ') != std::string_view::npos;
}
