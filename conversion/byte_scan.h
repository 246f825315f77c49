// Fast scans over bytes that the conversion makes on every line: SSE2 where
// the compiler targets it (every x86-64 build, Linux and Windows alike), a
// plain loop elsewhere (the 32-bit Windows build, compiled for any i686).
// Both give the same answers; the tests compare them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Bytes that start one of the four markers.
constexpr char kMarkerStarts[] = {'T', '[', 'Q'};

// Index of the first byte of `bytes` at or after `from` that starts a
// marker ('T', '[' or 'Q'), or bytes.size() when there is none.
std::size_t FindMarkerStart(std::string_view bytes, std::size_t from);
std::size_t FindMarkerStartPlain(std::string_view bytes, std::size_t from);

// Index of the first of two spaces in a row at or after `from`, or
// bytes.size() when there is no such pair.
std::size_t FindSpacePair(std::string_view bytes, std::size_t from);
std::size_t FindSpacePairPlain(std::string_view bytes, std::size_t from);

// Index of the last CR in `bytes`, or bytes.size() when there is none.
std::size_t FindLastLineEnd(std::string_view bytes);
std::size_t FindLastLineEndPlain(std::string_view bytes);

// The bytes of a block of 64 at `block`: bit i of `line_ends` is set when
// block[i] is a CR, bit i of `marker_starts` when it starts a marker.
struct BlockBits {
  std::uint64_t line_ends;
  std::uint64_t marker_starts;
};
constexpr std::size_t kBlockSize = 64;
BlockBits ScanBlock(const char* block);
BlockBits ScanBlockPlain(const char* block);
