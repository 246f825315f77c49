// The scans of one scan level, as the files of the level's target make
// them (targets/*.cc), and the table of the levels (scan_targets.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "block_bits.h"
#include "scan_level.h"

struct ScanTarget {
  std::uint64_t (*scan_blocks)(const char* data, std::size_t count,
                               BlockBits* bits, bool count_line_ends);
  std::size_t (*copy_squeezed)(std::string_view bytes, std::size_t from,
                               bool after_space, char* to);
  std::size_t (*find_marker_start)(std::string_view bytes, std::size_t from);
  std::size_t (*find_last_line_end)(std::string_view bytes);
  std::size_t (*find_byte)(std::string_view bytes, char byte);
  std::size_t (*find_lone_lf_or_marker_start)(std::string_view bytes,
                                              std::size_t from);
  std::uint64_t (*scan_checked_blocks)(const char* data, std::size_t count,
                                       BlockBits* bits, bool* cr_before);
};

// The scans of `level`, which must be in this build.
const ScanTarget& ScanTargetFor(ScanLevel level);
// Those of BestScanLevel(), chosen once, at start-up: the block scan is
// made for every segment of a run, the copy for every line of an item.
extern const ScanTarget kBestScanTarget;

// Each target's scans. Plain: in every build. SSE2, AVX2 and AVX-512: on
// x86. Simd128: in a WebAssembly build with -msimd128.
ScanTarget PlainScanTarget();
ScanTarget Sse2ScanTarget();
ScanTarget Avx2ScanTarget();
ScanTarget Avx512ScanTarget();
ScanTarget Simd128ScanTarget();

// memchr, for the targets whose C library's is fast.
std::size_t FindByteByLibrary(std::string_view bytes, char byte);
