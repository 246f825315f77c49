// The AVX-512 target: the squeezing copy in vectors of 64 bytes, each
// compressed to the bytes it keeps by one instruction and stored, with no
// branch on what it holds, which on text with many runs of spaces is a
// coin toss; most lines fit in one vector. The scans are the AVX2
// target's (Avx512ScanTarget takes them). Compiled for AVX-512 whatever
// the build targets, and run only where the processor has it.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan_targets.h"
#include "target_region.h"

TST2TXT_TARGET_REGION("avx2,popcnt,avx512bw,avx512vl,avx512vbmi2")
#include "plain_bytes.h"
#include "squeezing_copy_algorithm.h"

namespace {

struct Avx512 {
  using Vector = __m512i;
  using Hits = std::uint64_t;
  using Mask = std::uint64_t;
  using Narrower = PlainBytes;
  static constexpr std::size_t kWidth = 64;
  static constexpr Tail kTail = Tail::kMasked;

  static Vector Load(const char* at) { return _mm512_loadu_si512(at); }
  // The first `size` bytes from `at`, and zeros: nothing beyond is read.
  static Vector LoadPart(const char* at, std::size_t size) {
    return _mm512_maskz_loadu_epi8((std::uint64_t{1} << size) - 1, at);
  }
  static Hits Equal(Vector bytes, char byte) {
    return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(byte));
  }
  static Mask MaskOf(Hits hits) { return hits; }
  // `from` is 0: the last bytes are read under a mask.
  static char* StoreKept(Vector bytes, Mask dropped, std::size_t /*from*/,
                         char* out) {
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(~dropped, bytes));
    return out + std::popcount(~dropped);
  }
};

}  // namespace
TST2TXT_END_TARGET_REGION

ScanTarget Avx512ScanTarget() {
  ScanTarget target = Avx2ScanTarget();
  target.copy_squeezed = CopySqueezedWith<Avx512>;
  return target;
}
#endif
