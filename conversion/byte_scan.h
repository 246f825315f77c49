// Fast scans over the bytes of the input and of question texts. Each comes
// as a plain loop, which any processor runs, and in SSE2 (the block scan
// also in AVX2, the squeezing copy in AVX2 and AVX-512), chosen at run time
// by what the processor has: every x86-64 has SSE2, and so has nearly every
// 32-bit Windows machine, which the i686 build is compiled for but need not
// be. All give the same answers; the tests compare them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Index of the first byte of `bytes` at or after `from` that can start a
// marker (kMarkerStartBytes), or bytes.size() when there is none.
std::size_t FindMarkerStart(std::string_view bytes, std::size_t from);
std::size_t FindMarkerStartPlain(std::string_view bytes, std::size_t from);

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
std::size_t CopySqueezedPlain(std::string_view bytes, std::size_t from,
                              bool after_space, char* to);

// Index of the first `byte` in `bytes`, or bytes.size() when there is
// none: memchr, but where the C library's is slow (WebAssembly's).
std::size_t FindByte(std::string_view bytes, char byte);

// Index of the last CR in `bytes`, or bytes.size() when there is none.
std::size_t FindLastLineEnd(std::string_view bytes);
std::size_t FindLastLineEndPlain(std::string_view bytes);

// The bytes of a block of 64: bit i of `line_ends` is set when byte i is a
// CR, bit i of `marker_starts` when it can start a marker.
struct BlockBits {
  std::uint64_t line_ends;
  std::uint64_t marker_starts;
};
constexpr std::size_t kBlockSize = 64;

// The instruction sets a scan can be made with, in order of speed.
// kAvx2: with POPCNT. kAvx512: with its byte and word instructions, their
// 256-bit forms, and byte compression (BW, VL, VBMI2).
enum class ScanLevel { kPlain, kSse2, kAvx2, kAvx512 };
// The fastest that this processor (and its operating system) runs.
ScanLevel BestScanLevel();

// The bits of `count` blocks of 64 bytes from `data` on. With
// `count_line_ends`, the CRs are counted on the way, where that costs
// least, and their number is returned; without, 0 is.
std::uint64_t ScanBlocks(const char* data, std::size_t count, BlockBits* bits,
                         bool count_line_ends = false);

// The same at a given level, which the processor must run: for the tests.
std::uint64_t ScanBlocksAt(ScanLevel level, const char* data, std::size_t count,
                           BlockBits* bits, bool count_line_ends = false);
std::size_t CopySqueezedAt(ScanLevel level, std::string_view bytes,
                           std::size_t from, bool after_space, char* to);
