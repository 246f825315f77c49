// The squeezing copy: the bytes of a text copied with every space that
// follows a space left out, at vector speed. Written once
// (squeezing_copy_algorithm.h) over the vectors of each scan level.
#pragma once

#include <cstddef>
#include <string_view>

// Copies `bytes` from index `from` on to `to`, leaving out every space
// that follows a space: the one before it in what is copied, or for the
// first byte copied, the text's last byte before `to` when `after_space`.
// The bytes before `from` are only read, which lets a short text be read
// in one block with the bytes before it. Returns the number of bytes
// written. `to` must have room for bytes.size() - from + kSqueezeSlack
// bytes: whole blocks are stored, and the bytes after those kept are left
// undefined.
constexpr std::size_t kSqueezeSlack = 64;
std::size_t CopySqueezed(std::string_view bytes, std::size_t from,
                         bool after_space, char* to);
