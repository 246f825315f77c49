#include "byte_scan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsMarkerStart(char c) { return c == 'T' || c == '[' || c == 'Q'; }

#if defined(__SSE2__)
constexpr std::size_t kBlock = 16;

__m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned MarkerStartsIn(__m128i block) {
  const __m128i hits = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('T')),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8('['))),
      _mm_cmpeq_epi8(block, _mm_set1_epi8('Q')));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// Bit i is set when bytes p[i] and p[i + 1] are both spaces.
unsigned SpacePairsIn(const char* p) {
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i here = _mm_cmpeq_epi8(Load(p), space);
  const __m128i next = _mm_cmpeq_epi8(Load(p + 1), space);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(here, next)));
}

unsigned LineEndsIn(__m128i block) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
}
#endif

}  // namespace

BlockBits ScanBlockPlain(const char* block) {
  BlockBits bits = {0, 0};
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (block[i] == '\r') bits.line_ends |= bit;
    if (IsMarkerStart(block[i])) bits.marker_starts |= bit;
  }
  return bits;
}

std::size_t FindMarkerStartPlain(std::string_view bytes, std::size_t from) {
  while (from < bytes.size() && !IsMarkerStart(bytes[from])) ++from;
  return from;
}

std::size_t FindSpacePairPlain(std::string_view bytes, std::size_t from) {
  for (; from + 1 < bytes.size(); ++from) {
    if (bytes[from] == ' ' && bytes[from + 1] == ' ') return from;
  }
  return bytes.size();
}

std::size_t FindLastLineEndPlain(std::string_view bytes) {
  const std::size_t at = bytes.rfind('\r');
  return at == std::string_view::npos ? bytes.size() : at;
}

#if defined(__SSE2__)
// Whole blocks go through SSE2, and so does the rest after them: as the
// last block, ending at the last byte and overlapping the one before. Only
// a text shorter than a block takes the plain loop.
std::size_t FindMarkerStart(std::string_view bytes, std::size_t from) {
  const std::size_t size = bytes.size();
  if (size - from < kBlock) return FindMarkerStartPlain(bytes, from);
  for (; from + kBlock <= size; from += kBlock) {
    if (unsigned hits = MarkerStartsIn(Load(bytes.data() + from))) {
      return from + std::countr_zero(hits);
    }
  }
  if (from == size) return size;
  const std::size_t last = size - kBlock;
  const unsigned hits = MarkerStartsIn(Load(bytes.data() + last)) >> (from - last);
  return hits != 0 ? from + std::countr_zero(hits) : size;
}

std::size_t FindSpacePair(std::string_view bytes, std::size_t from) {
  // A block looks at one byte beyond itself, for the second of the pair.
  const std::size_t size = bytes.size();
  if (size - from <= kBlock) return FindSpacePairPlain(bytes, from);
  for (; from + kBlock < size; from += kBlock) {
    if (unsigned pairs = SpacePairsIn(bytes.data() + from)) {
      return from + std::countr_zero(pairs);
    }
  }
  if (from + 1 >= size) return size;
  const std::size_t last = size - kBlock - 1;
  const unsigned pairs = SpacePairsIn(bytes.data() + last) >> (from - last);
  return pairs != 0 ? from + std::countr_zero(pairs) : size;
}

// Backwards a block at a time, the first one overlapping the next when the
// size is not a multiple of a block: a line end is usually near the end of
// a load, but a line longer than the buffer has none at all.
std::size_t FindLastLineEnd(std::string_view bytes) {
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

BlockBits ScanBlock(const char* block) {
  BlockBits bits = {0, 0};
  for (std::size_t i = 0; i < kBlockSize; i += kBlock) {
    const __m128i bytes = Load(block + i);
    bits.line_ends |= std::uint64_t{LineEndsIn(bytes)} << i;
    bits.marker_starts |= std::uint64_t{MarkerStartsIn(bytes)} << i;
  }
  return bits;
}
#else
BlockBits ScanBlock(const char* block) { return ScanBlockPlain(block); }

std::size_t FindLastLineEnd(std::string_view bytes) {
  return FindLastLineEndPlain(bytes);
}

std::size_t FindMarkerStart(std::string_view bytes, std::size_t from) {
  return FindMarkerStartPlain(bytes, from);
}

std::size_t FindSpacePair(std::string_view bytes, std::size_t from) {
  return FindSpacePairPlain(bytes, from);
}
#endif
