// The AVX2 target: vectors of 32 bytes, and of 16 with AVX2's byte
// shuffle for what is shorter. Compiled for AVX2 whatever the build
// targets, and run only where the processor has it; every processor with
// AVX2 also has POPCNT, which is checked all the same.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "markers.h"
#include "scan_targets.h"
#include "target_region.h"

TST2TXT_TARGET_REGION("avx2,popcnt")
#include "plain_bytes.h"
#include "scan_algorithms.h"
#include "squeezing_copy_algorithm.h"
#include "sse2_vectors.h"

namespace {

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

// From offset n on: the shuffle that moves a vector's bytes down by n.
constexpr std::array<char, 32> kMoveDown = [] {
  std::array<char, 32> order{};
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<char>(i < 16 ? i : 0x80);
  }
  return order;
}();

struct Avx2Half : Sse2Vectors {
  // The bytes from index `from` on but for those set in `dropped`: a
  // store, a move down when only the first ones go (those of the last
  // vector that were copied already), or else one shuffle that gathers
  // them: no loop over the runs of spaces, a vector costs the same whatever
  // it holds. Up to 8 bytes after those kept are written, and left
  // undefined.
  static char* StoreKept(Vector bytes, Mask dropped, std::size_t from,
                         char* out) {
    if (dropped == 0) {
      if (from != 0)
        bytes = _mm_shuffle_epi8(bytes, Load(kMoveDown.data() + from));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
      return out + (kWidth - from);
    }
    const unsigned kept = ~(dropped | ((Mask{1} << from) - 1)) & 0xFFFF;
    const unsigned low = kept & 0xFF;
    const unsigned high = kept >> 8;
    const __m128i order = _mm_set_epi64x(
        static_cast<long long>(kPackOrder[high] + 0x0808080808080808),
        static_cast<long long>(kPackOrder[low]));
    const __m128i packed = _mm_shuffle_epi8(bytes, order);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    out += std::popcount(low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_unpackhi_epi64(packed, packed));
    return out + std::popcount(high);
  }
};

struct Avx2 {
  using Vector = __m256i;
  using Hits = __m256i;
  using Mask = std::uint32_t;
  using Narrower = Avx2Half;
  static constexpr std::size_t kWidth = 32;
  static constexpr Tail kTail = Tail::kNarrower;

  static Vector Load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  static Hits Equal(Vector bytes, char byte) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(byte));
  }
  static Hits Or(Hits a, Hits b) { return _mm256_or_si256(a, b); }
  static Vector CaseFolded(Vector bytes) {
    return _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
  }
  static Mask MaskOf(Hits hits) {
    return static_cast<Mask>(_mm256_movemask_epi8(hits));
  }
  // `from` is 0: the last bytes go to Avx2Half.
  static char* StoreKept(Vector bytes, Mask dropped, std::size_t /*from*/,
                         char* out) {
    if (dropped == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
      return out + kWidth;
    }
    out = Avx2Half::StoreKept(_mm256_castsi256_si128(bytes), dropped & 0xFFFF,
                              0, out);
    return Avx2Half::StoreKept(_mm256_extracti128_si256(bytes, 1),
                               dropped >> 16, 0, out);
  }
};

}  // namespace
TST2TXT_END_TARGET_REGION

ScanTarget Avx2ScanTarget() {
  return {ScanBlocksWith<Avx2>,       CopySqueezedWith<Avx2>,
          FindMarkerStartWith<Avx2>,  FindLastLineEndWith<Avx2>,
          FindByteByLibrary,          FindLoneLfOrMarkerStartWith<Avx2>,
          ScanCheckedBlocksWith<Avx2>};
}
#endif
