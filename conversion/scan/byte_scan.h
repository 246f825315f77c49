// Fast scans over the bytes of the input: the block scan that finds the
// lines holding a marker, and the searches for one byte. Each is written
// once (scan_algorithms.h) over the vectors of each scan level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "block_bits.h"

// Index of the first byte of `bytes` at or after `from` that can start a
// marker (kMarkerStartBytes), or bytes.size() when there is none.
std::size_t FindMarkerStart(std::string_view bytes, std::size_t from);

// Index of the first byte of `bytes` at or after `from` that is an LF with
// no CR right before it (the first byte has none), or that can start a
// marker in some letter case (kMarkerStartBytes); bytes.size() when
// there is none. What the check looks at in a line with no marker.
std::size_t FindLoneLfOrMarkerStart(std::string_view bytes, std::size_t from);

// Index of the first `byte` in `bytes`, or bytes.size() when there is
// none: memchr, but where the C library's is slow (WebAssembly's).
std::size_t FindByte(std::string_view bytes, char byte);

// Index of the last CR in `bytes`, or bytes.size() when there is none.
std::size_t FindLastLineEnd(std::string_view bytes);

// The bits of `count` blocks of 64 bytes from `data` on. With
// `count_line_ends`, the CRs are counted on the way, where that costs
// least, and their number is returned; without, 0 is.
std::uint64_t ScanBlocks(const char* data, std::size_t count, BlockBits* bits,
                         bool count_line_ends = false);

// ScanBlocks for the check: `marker_starts` has a bit for each LF with no
// CR right before it, and for each byte that can start a marker in some
// letter case (see FindLoneLfOrMarkerStart) before a byte that can come
// second in one, or last in its block. `cr_before` tells whether
// the byte before `data` is a CR (false at a run's start, whose LF is
// never a line end's), and is left telling it of the byte after the
// blocks. Returns the CRs, always counted.
std::uint64_t ScanCheckedBlocks(const char* data, std::size_t count,
                                BlockBits* bits, bool* cr_before);
