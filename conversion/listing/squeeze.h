// Squeezing: no two spaces in a row in an item's text, runs of spaces
// shrunk to one. The conversion squeezes as it gathers, by appending with
// AppendSqueezed (the bytes themselves go through CopySqueezed,
// squeezing_copy.h), so an item is never squeezed after the fact.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "squeezing_copy.h"

// Appends `line` from index `from` on (nothing when it is shorter) to the
// squeezed text of `size` bytes at `text`, after a space when
// `space_first`, keeping it free of two spaces in a row; returns its new
// size. There must be room for line.size() - from + 1 + kSqueezeSlack more
// bytes.
inline std::size_t AppendSqueezed(char* text, std::size_t size,
                                  std::string_view line, std::size_t from,
                                  bool space_first) {
  char* to = text + size;
  bool after_space = size != 0 && to[-1] == ' ';
  if (space_first && !after_space) {
    *to++ = ' ';
    after_space = true;
  }
  to += CopySqueezed(line, std::min(from, line.size()), after_space, to);
  return static_cast<std::size_t>(to - text);
}
