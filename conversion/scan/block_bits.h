// What the block scan tells of 64 bytes of a run: where its line ends
// are, and the bytes that can start a marker.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of a block of 64: bit i of `line_ends` is set when byte i is a
// CR, bit i of `marker_starts` when it can start a marker.
struct BlockBits {
  std::uint64_t line_ends;
  std::uint64_t marker_starts;
};
constexpr std::size_t kBlockSize = 64;
