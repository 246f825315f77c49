#include "byte_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "markers.h"

#if defined(__x86_64__) || defined(__i386__)
#define TST2TXT_X86 1
#include <immintrin.h>
// The vector code is compiled for its instruction set whatever the build
// targets, and run only where the processor has it.
#define TST2TXT_SSE2 __attribute__((target("sse2")))
// Every processor with AVX2 also has POPCNT; it is checked all the same.
#define TST2TXT_AVX2 __attribute__((target("avx2,popcnt")))
#define TST2TXT_AVX512 \
  __attribute__((target("avx2,popcnt,avx512bw,avx512vl,avx512vbmi2")))
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

ScanLevel DetectScanLevel() {
#if defined(TST2TXT_X86)
  __builtin_cpu_init();
  // "avx2" is reported only when the system also saves the AVX registers.
  // As for AVX2, the system must save the AVX-512 registers too.
  if (__builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512vbmi2") &&
      __builtin_cpu_supports("popcnt")) {
    return ScanLevel::kAvx512;
  }
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
    return ScanLevel::kAvx2;
  }
  if (__builtin_cpu_supports("sse2")) return ScanLevel::kSse2;
#endif
  return ScanLevel::kPlain;
}

// Unused where WebAssembly's vectors take its place.
[[maybe_unused]] void ScanBlocksPlain(const char* data, std::size_t count,
                                      BlockBits* bits) {
  for (std::size_t block = 0; block < count; ++block, data += kBlockSize) {
    bits[block] = {0, 0};
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (data[i] == '\r') bits[block].line_ends |= bit;
      if (IsMarkerStartByte(data[i])) bits[block].marker_starts |= bit;
    }
  }
}

// The CRs of blocks already scanned, for the scans that do not count them
// on their way.
std::uint64_t CountLineEnds(const BlockBits* bits, std::size_t count) {
  std::uint64_t ends = 0;
  for (std::size_t i = 0; i < count; ++i)
    ends += static_cast<std::uint64_t>(std::popcount(bits[i].line_ends));
  return ends;
}

#if defined(TST2TXT_X86)
constexpr std::size_t kBlock = 16;

// Whether the SSE2 scans can run: known at compile time on x86-64.
bool HasSse2() {
#if defined(__SSE2__)
  return true;
#else
  return BestScanLevel() >= ScanLevel::kSse2;
#endif
}

TST2TXT_SSE2 __m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TST2TXT_SSE2 unsigned MarkerStartsIn(__m128i block) {
  __m128i hits = _mm_setzero_si128();
  for (char start : kMarkerStartBytes) {
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(start)));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

TST2TXT_SSE2 unsigned LineEndsIn(__m128i block) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
}

// Whole blocks go through SSE2, and so does the rest after them: as the
// last block, ending at the last byte and overlapping the one before. Only
// a text shorter than a block takes the plain loop.
TST2TXT_SSE2 std::size_t FindMarkerStartSse2(std::string_view bytes,
                                             std::size_t from) {
  const std::size_t size = bytes.size();
  if (size - from < kBlock) return FindMarkerStartPlain(bytes, from);
  for (; from + kBlock <= size; from += kBlock) {
    if (unsigned hits = MarkerStartsIn(Load(bytes.data() + from))) {
      return from + std::countr_zero(hits);
    }
  }
  if (from == size) return size;
  const std::size_t last = size - kBlock;
  const unsigned hits =
      MarkerStartsIn(Load(bytes.data() + last)) >> (from - last);
  return hits != 0 ? from + std::countr_zero(hits) : size;
}

// Stores the bytes of `block` from `kept_from` on, but for those set in
// `dropped`, at `out`; returns where the next byte goes. A stretch up to a
// run of spaces, with the run's first space, is one store of a whole block
// from a copy: what the store puts beyond the stretch is overwritten by
// the next one, or lies in the slack after the text.
TST2TXT_SSE2 char* StoreKept(__m128i block, unsigned dropped,
                             unsigned kept_from, char* out) {
  if (dropped == 0 && kept_from == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
    return out + kBlock;
  }
  alignas(16) char copy[2 * kBlock];
  _mm_store_si128(reinterpret_cast<__m128i*>(copy), block);
  while (dropped != 0) {
    const unsigned first = std::countr_zero(dropped);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Load(copy + kept_from));
    out += first - kept_from;
    // The run goes on to the next byte that is kept; ~dropped has all
    // bits above the block's set, so that byte always exists.
    kept_from = first + std::countr_zero(~dropped >> first);
    dropped &= ~0u << kept_from;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Load(copy + kept_from));
  return out + (kBlock - kept_from);
}

TST2TXT_SSE2 unsigned SpacesIn(__m128i block) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))));
}

// The bytes of a block that a squeezing copy leaves out: each space after
// a space, the byte before the first being a space when `space_before`.
// A mask of a block of any width up to 64.
template <typename Mask>
Mask DroppedIn(Mask spaces, Mask space_before) {
  return spaces & ((spaces << 1) | space_before);
}

// The bytes after the last whole block, as a block that ends at the last
// byte: its first `done` bytes were copied already or lie before `from`,
// and are not in `dropped`. The byte before `at` is in the block, but it
// may be one before `from`: what went before is known from space_before.
struct LastBlock {
  __m128i bytes;
  unsigned dropped;
  unsigned done;
};

TST2TXT_SSE2 LastBlock LastBlockOf(const char* in, std::size_t size,
                                   std::size_t at, unsigned space_before) {
  const std::size_t last = size - kBlock;
  const unsigned done = static_cast<unsigned>(at - last);
  const __m128i bytes = Load(in + last);
  const unsigned spaces = SpacesIn(bytes);
  const unsigned before =
      ((spaces << 1) & ~(1u << done)) | (space_before << done);
  return {bytes, spaces & before & (~0u << done), done};
}

// Sixteen bytes at a time: a block without two spaces in a row (nearly
// every block of a question) is one store. The bytes after the last whole
// block are the end of a last block that ends at the last byte and takes
// in bytes already copied, or before `from`, which are left out.
TST2TXT_SSE2 std::size_t CopySqueezedSse2(std::string_view bytes,
                                          std::size_t from, bool after_space,
                                          char* to) {
  const std::size_t size = bytes.size();
  if (size < kBlock) return CopySqueezedPlain(bytes, from, after_space, to);
  const char* in = bytes.data();
  char* out = to;
  unsigned space_before = after_space ? 1 : 0;  // the byte before `at`
  std::size_t at = from;
  for (; at + kBlock <= size; at += kBlock) {
    const __m128i block = Load(in + at);
    const unsigned spaces = SpacesIn(block);
    // Runs of spaces can be thousands of bytes long: their blocks go by.
    if (spaces == 0xFFFF && space_before != 0) continue;
    out = StoreKept(block, DroppedIn(spaces, space_before), 0, out);
    space_before = spaces >> (kBlock - 1);
  }
  if (at < size) {
    const LastBlock last = LastBlockOf(in, size, at, space_before);
    out = StoreKept(last.bytes, last.dropped, last.done, out);
  }
  return static_cast<std::size_t>(out - to);
}

// For each set of kept bytes among 8, the indices that gather them to the
// front, in order, for a byte shuffle; the places after them select zero.
constexpr std::array<std::uint64_t, 256> kPackOrder = [] {
  std::array<std::uint64_t, 256> order{};
  for (unsigned kept = 0; kept < 256; ++kept) {
    std::uint64_t indices = 0;
    unsigned place = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if (kept & (1u << i)) indices |= std::uint64_t{i} << (8 * place++);
    }
    for (; place < 8; ++place) indices |= std::uint64_t{0x80} << (8 * place);
    order[kept] = indices;
  }
  return order;
}();

// From offset n on: the shuffle that moves a block's bytes down by n.
constexpr std::array<char, 2 * kBlock> kMoveDown = [] {
  std::array<char, 2 * kBlock> order{};
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<char>(i < kBlock ? i : 0x80);
  }
  return order;
}();

// Stores the bytes of `block` but for those set in `dropped` at `out`,
// gathered by one shuffle, and returns where the next byte goes. No loop
// over the runs of spaces: a block costs the same whatever it holds. Up to
// 8 bytes after those kept are written, and left undefined.
TST2TXT_AVX2 char* PackKept(__m128i block, unsigned dropped, char* out) {
  const unsigned kept = ~dropped & 0xFFFF;
  const unsigned low = kept & 0xFF;
  const unsigned high = kept >> 8;
  const __m128i order = _mm_set_epi64x(
      static_cast<long long>(kPackOrder[high] + 0x0808080808080808),
      static_cast<long long>(kPackOrder[low]));
  const __m128i packed = _mm_shuffle_epi8(block, order);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  out += std::popcount(low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                   _mm_unpackhi_epi64(packed, packed));
  return out + std::popcount(high);
}

// As CopySqueezedSse2, 32 bytes at a time, and a block with a run of spaces
// packed by shuffles rather than stored once for each stretch.
TST2TXT_AVX2 std::size_t CopySqueezedAvx2(std::string_view bytes,
                                          std::size_t from, bool after_space,
                                          char* to) {
  const std::size_t size = bytes.size();
  if (size < kBlock) return CopySqueezedPlain(bytes, from, after_space, to);
  const char* in = bytes.data();
  char* out = to;
  unsigned space_before = after_space ? 1 : 0;  // the byte before `at`
  std::size_t at = from;
  const __m256i space = _mm256_set1_epi8(' ');
  for (; at + 2 * kBlock <= size; at += 2 * kBlock) {
    const __m256i block =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
    const auto spaces = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, space)));
    const std::uint32_t dropped = DroppedIn(spaces, space_before);
    space_before = spaces >> 31;
    if (dropped == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), block);
      out += 2 * kBlock;
    } else if (dropped != 0xFFFFFFFF) {
      out = PackKept(_mm256_castsi256_si128(block), dropped & 0xFFFF, out);
      out = PackKept(_mm256_extracti128_si256(block, 1), dropped >> 16, out);
    }
  }
  if (at + kBlock <= size) {
    const __m128i block = Load(in + at);
    const unsigned spaces = SpacesIn(block);
    const unsigned dropped = DroppedIn(spaces, space_before);
    if (dropped == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
      out += kBlock;
    } else {
      out = PackKept(block, dropped, out);
    }
    space_before = spaces >> (kBlock - 1);
    at += kBlock;
  }
  if (at < size) {
    const LastBlock last = LastBlockOf(in, size, at, space_before);
    if (last.dropped == 0) {
      // The block moved down by the bytes done: one shuffle, one store.
      const __m128i moved = _mm_shuffle_epi8(
          last.bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                          kMoveDown.data() + last.done)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), moved);
      out += kBlock - last.done;
    } else {
      out = PackKept(last.bytes, last.dropped | ((1u << last.done) - 1), out);
    }
  }
  return static_cast<std::size_t>(out - to);
}

// As CopySqueezedAvx2, but each block, of 64 here, is compressed to the
// bytes it keeps by one instruction and stored: no branch on what the
// block holds, which on text with many runs of spaces is a coin toss. Most
// lines fit in one block. The last bytes are a block of their own, read
// under a mask that reads nothing beyond the text.
TST2TXT_AVX512 std::size_t CopySqueezedAvx512(std::string_view bytes,
                                              std::size_t from,
                                              bool after_space, char* to) {
  const std::size_t size = bytes.size();
  const char* in = bytes.data();
  char* out = to;
  std::uint64_t space_before = after_space ? 1 : 0;  // the byte before `at`
  const __m512i space = _mm512_set1_epi8(' ');
  for (std::size_t at = from; at < size; at += 64) {
    const std::size_t left = size - at;
    const std::uint64_t in_text =
        left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
    const __m512i block = _mm512_maskz_loadu_epi8(in_text, in + at);
    const std::uint64_t spaces =
        _mm512_mask_cmpeq_epi8_mask(in_text, block, space);
    const std::uint64_t kept = in_text & ~DroppedIn(spaces, space_before);
    space_before = spaces >> 63;
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept, block));
    out += std::popcount(kept);
  }
  return static_cast<std::size_t>(out - to);
}

// Backwards a block at a time, the first one overlapping the next when the
// size is not a multiple of a block: a line end is usually near the end of
// a load, but a line longer than the buffer has none at all.
TST2TXT_SSE2 std::size_t FindLastLineEndSse2(std::string_view bytes) {
  const std::size_t size = bytes.size();
  if (size < kBlock) return FindLastLineEndPlain(bytes);
  for (std::size_t at = size; at > 0;) {
    at = at >= kBlock ? at - kBlock : 0;
    if (unsigned ends = LineEndsIn(Load(bytes.data() + at))) {
      return at + (kBlock - 1) - std::countl_zero(ends << 16);
    }
  }
  return size;
}

TST2TXT_SSE2 void ScanBlocksSse2(const char* data, std::size_t count,
                                 BlockBits* bits) {
  for (std::size_t block = 0; block < count; ++block, data += kBlockSize) {
    bits[block] = {0, 0};
    for (std::size_t i = 0; i < kBlockSize; i += kBlock) {
      const __m128i bytes = Load(data + i);
      bits[block].line_ends |= std::uint64_t{LineEndsIn(bytes)} << i;
      bits[block].marker_starts |= std::uint64_t{MarkerStartsIn(bytes)} << i;
    }
  }
}

// The 64 bits of a block from the byte masks of its two halves.
TST2TXT_AVX2 std::uint64_t BitsOf(__m256i low_hits, __m256i high_hits) {
  const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(low_hits));
  const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(high_hits));
  return low | std::uint64_t{high} << 32;
}

TST2TXT_AVX2 __m256i MarkerStartsIn(__m256i bytes) {
  __m256i hits = _mm256_setzero_si256();
  for (char start : kMarkerStartBytes) {
    hits = _mm256_or_si256(hits,
                           _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(start)));
  }
  return hits;
}

// Counting, when asked, is one instruction a block here: the line ends
// are at hand, and so is POPCNT.
template <bool kCount>
TST2TXT_AVX2 std::uint64_t ScanBlocksAvx2(const char* data, std::size_t count,
                                          BlockBits* bits) {
  const __m256i cr = _mm256_set1_epi8('\r');
  std::uint64_t ends = 0;
  for (std::size_t block = 0; block < count; ++block, data += kBlockSize) {
    const __m256i low =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    const __m256i high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
    const std::uint64_t line_ends =
        BitsOf(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr));
    bits[block].line_ends = line_ends;
    bits[block].marker_starts =
        BitsOf(MarkerStartsIn(low), MarkerStartsIn(high));
    if constexpr (kCount)
      ends += static_cast<std::uint64_t>(__builtin_popcountll(line_ends));
  }
  return ends;
}
#endif

#if defined(__wasm_simd128__)
// WebAssembly's 128-bit vectors (-msimd128), which the build either has or
// not: no choice at run time. The two scans where a conversion spends its
// time; the others, used for long lines only, stay plain.
constexpr std::size_t kWasmBlock = 16;

unsigned Mask(v128_t hits) { return wasm_i8x16_bitmask(hits); }

void ScanBlocksWasm(const char* data, std::size_t count, BlockBits* bits) {
  const v128_t cr = wasm_i8x16_splat('\r');
  for (std::size_t block = 0; block < count; ++block, data += kBlockSize) {
    bits[block] = {0, 0};
    for (std::size_t i = 0; i < kBlockSize; i += kWasmBlock) {
      const v128_t bytes = wasm_v128_load(data + i);
      v128_t starts = wasm_i8x16_const_splat(0);
      for (char start : kMarkerStartBytes) {
        starts =
            wasm_v128_or(starts, wasm_i8x16_eq(bytes, wasm_i8x16_splat(start)));
      }
      bits[block].line_ends |= std::uint64_t{Mask(wasm_i8x16_eq(bytes, cr))}
                               << i;
      bits[block].marker_starts |= std::uint64_t{Mask(starts)} << i;
    }
  }
}

// The C library's memchr goes a word at a time here; this, a vector.
std::size_t FindByteWasm(std::string_view bytes, char byte) {
  const v128_t wanted = wasm_i8x16_splat(byte);
  std::size_t at = 0;
  for (; at + kWasmBlock <= bytes.size(); at += kWasmBlock) {
    const unsigned hits =
        Mask(wasm_i8x16_eq(wasm_v128_load(bytes.data() + at), wanted));
    if (hits != 0) return at + std::countr_zero(hits);
  }
  while (at < bytes.size() && bytes[at] != byte) ++at;
  return at;
}

// A block without two spaces in a row, nearly every block of a question,
// is one store; a block with a run of spaces is copied byte by byte.
std::size_t CopySqueezedWasm(std::string_view bytes, std::size_t from,
                             bool after_space, char* to) {
  const v128_t space = wasm_i8x16_splat(' ');
  const char* in = bytes.data();
  char* out = to;
  unsigned space_before = after_space ? 1 : 0;
  std::size_t at = from;
  for (; at + kWasmBlock <= bytes.size(); at += kWasmBlock) {
    const v128_t block = wasm_v128_load(in + at);
    const unsigned spaces = Mask(wasm_i8x16_eq(block, space));
    const unsigned dropped = spaces & ((spaces << 1) | space_before);
    if (dropped == 0) {
      wasm_v128_store(out, block);
      out += kWasmBlock;
    } else {
      for (std::size_t i = 0; i < kWasmBlock; ++i) {
        if ((dropped >> i & 1) == 0) *out++ = in[at + i];
      }
    }
    space_before = spaces >> (kWasmBlock - 1);
  }
  if (at == bytes.size() || bytes.size() < kWasmBlock) {
    return static_cast<std::size_t>(out - to) +
           CopySqueezedPlain(bytes, at, space_before != 0, out);
  }
  // The bytes after the last whole block: the end of a block that ends at
  // the last byte, whose first `done` bytes were copied already or lie
  // before `from`, moved down to its start by one shuffle.
  const std::size_t last = bytes.size() - kWasmBlock;
  const auto done = static_cast<unsigned>(at - last);
  const v128_t block = wasm_v128_load(in + last);
  const unsigned spaces = Mask(wasm_i8x16_eq(block, space));
  const unsigned before =
      ((spaces << 1) & ~(1u << done)) | (space_before << done);
  const unsigned dropped = spaces & before & (~0u << done);
  if (dropped == 0) {
    const v128_t order = wasm_i8x16_add(
        wasm_i8x16_splat(static_cast<std::int8_t>(done)),
        wasm_i8x16_const(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    wasm_v128_store(out, wasm_i8x16_swizzle(block, order));
    out += kWasmBlock - done;
  } else {
    for (std::size_t i = done; i < kWasmBlock; ++i) {
      if ((dropped >> i & 1) == 0) *out++ = in[last + i];
    }
  }
  return static_cast<std::size_t>(out - to);
}
#endif

}  // namespace

ScanLevel BestScanLevel() {
  static const ScanLevel level = DetectScanLevel();
  return level;
}

std::size_t FindMarkerStartPlain(std::string_view bytes, std::size_t from) {
  while (from < bytes.size() && !IsMarkerStartByte(bytes[from])) ++from;
  return from;
}

std::size_t CopySqueezedPlain(std::string_view bytes, std::size_t from,
                              bool after_space, char* to) {
  std::size_t written = 0;
  for (char c : bytes.substr(from)) {
    if (c != ' ' || !after_space) to[written++] = c;
    after_space = c == ' ';
  }
  return written;
}

std::size_t FindByte(std::string_view bytes, char byte) {
#if defined(__wasm_simd128__)
  return FindByteWasm(bytes, byte);
#else
  const void* found = std::memchr(bytes.data(), byte, bytes.size());
  return found != nullptr ? static_cast<std::size_t>(
                                static_cast<const char*>(found) - bytes.data())
                          : bytes.size();
#endif
}

std::size_t FindLastLineEndPlain(std::string_view bytes) {
  const std::size_t at = bytes.rfind('\r');
  return at == std::string_view::npos ? bytes.size() : at;
}

#if defined(TST2TXT_X86)
std::size_t FindMarkerStart(std::string_view bytes, std::size_t from) {
  return HasSse2() ? FindMarkerStartSse2(bytes, from)
                   : FindMarkerStartPlain(bytes, from);
}

namespace {
using CopySqueezedFunction = std::size_t (*)(std::string_view, std::size_t,
                                             bool, char*);

CopySqueezedFunction CopySqueezedFor(ScanLevel level) {
  switch (level) {
    case ScanLevel::kAvx512: return CopySqueezedAvx512;
    case ScanLevel::kAvx2: return CopySqueezedAvx2;
    case ScanLevel::kSse2: return CopySqueezedSse2;
    case ScanLevel::kPlain: break;
  }
  return CopySqueezedPlain;
}

// Chosen once, at start-up: the copy is made for every line of an item.
const CopySqueezedFunction best_copy_squeezed =
    CopySqueezedFor(BestScanLevel());
}  // namespace

std::size_t CopySqueezed(std::string_view bytes, std::size_t from,
                         bool after_space, char* to) {
  return best_copy_squeezed(bytes, from, after_space, to);
}

std::size_t CopySqueezedAt(ScanLevel level, std::string_view bytes,
                           std::size_t from, bool after_space, char* to) {
  return CopySqueezedFor(level)(bytes, from, after_space, to);
}

std::size_t FindLastLineEnd(std::string_view bytes) {
  return HasSse2() ? FindLastLineEndSse2(bytes) : FindLastLineEndPlain(bytes);
}

std::uint64_t ScanBlocksAt(ScanLevel level, const char* data, std::size_t count,
                           BlockBits* bits, bool count_line_ends) {
  switch (level) {
    case ScanLevel::kAvx512:  // the AVX2 scan: nothing to gain from more
    case ScanLevel::kAvx2:
      return count_line_ends ? ScanBlocksAvx2<true>(data, count, bits)
                             : ScanBlocksAvx2<false>(data, count, bits);
    case ScanLevel::kSse2: ScanBlocksSse2(data, count, bits); break;
    case ScanLevel::kPlain: ScanBlocksPlain(data, count, bits); break;
  }
  return count_line_ends ? CountLineEnds(bits, count) : 0;
}
#else
std::size_t FindMarkerStart(std::string_view bytes, std::size_t from) {
  return FindMarkerStartPlain(bytes, from);
}

std::size_t CopySqueezed(std::string_view bytes, std::size_t from,
                         bool after_space, char* to) {
  return CopySqueezedAt(ScanLevel::kPlain, bytes, from, after_space, to);
}

std::size_t CopySqueezedAt(ScanLevel, std::string_view bytes, std::size_t from,
                           bool after_space, char* to) {
#if defined(__wasm_simd128__)
  return CopySqueezedWasm(bytes, from, after_space, to);
#else
  return CopySqueezedPlain(bytes, from, after_space, to);
#endif
}

std::size_t FindLastLineEnd(std::string_view bytes) {
  return FindLastLineEndPlain(bytes);
}

std::uint64_t ScanBlocksAt(ScanLevel, const char* data, std::size_t count,
                           BlockBits* bits, bool count_line_ends) {
#if defined(__wasm_simd128__)
  ScanBlocksWasm(data, count, bits);
#else
  ScanBlocksPlain(data, count, bits);
#endif
  return count_line_ends ? CountLineEnds(bits, count) : 0;
}
#endif

std::uint64_t ScanBlocks(const char* data, std::size_t count, BlockBits* bits,
                         bool count_line_ends) {
  return ScanBlocksAt(BestScanLevel(), data, count, bits, count_line_ends);
}
