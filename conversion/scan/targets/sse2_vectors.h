// Vectors of 16 bytes in SSE2, which the SSE2 target and the AVX2
// target's narrower vectors share; each target file includes this inside
// its own target region, and so has its own copy (see plain_bytes.h).
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "plain_bytes.h"

namespace {

struct Sse2Vectors {
  using Vector = __m128i;
  using Hits = __m128i;
  using Mask = std::uint32_t;
  using Narrower = PlainBytes;
  static constexpr std::size_t kWidth = 16;
  static constexpr Tail kTail = Tail::kOverlapping;

  static Vector Load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static Hits Equal(Vector bytes, char byte) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
  }
  static Hits Or(Hits a, Hits b) { return _mm_or_si128(a, b); }
  static Vector CaseFolded(Vector bytes) {
    return _mm_or_si128(bytes, _mm_set1_epi8(0x20));
  }
  static Mask MaskOf(Hits hits) {
    return static_cast<Mask>(_mm_movemask_epi8(hits));
  }
};

}  // namespace
