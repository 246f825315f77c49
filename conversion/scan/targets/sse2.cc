// The SSE2 target: vectors of 16 bytes. Compiled for SSE2 whatever the
// build targets, and run only where the processor has it.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "markers.h"
#include "scan_targets.h"
#include "target_region.h"

TST2TXT_TARGET_REGION("sse2")
#include "plain_bytes.h"
#include "scan_algorithms.h"
#include "squeezing_copy_algorithm.h"
#include "sse2_vectors.h"

namespace {

struct Sse2 : Sse2Vectors {
  // A stretch up to a dropped byte is one store of a whole vector from a
  // copy: what the store puts beyond the stretch is overwritten by the
  // next one, or lies in the slack after the text.
  static char* StoreKept(Vector bytes, Mask dropped, std::size_t from,
                         char* out) {
    if (dropped == 0 && from == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
      return out + kWidth;
    }
    alignas(16) char copy[2 * kWidth];
    _mm_store_si128(reinterpret_cast<__m128i*>(copy), bytes);
    auto kept_from = static_cast<unsigned>(from);
    while (dropped != 0) {
      const auto first = static_cast<unsigned>(std::countr_zero(dropped));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Load(copy + kept_from));
      out += first - kept_from;
      // The run goes on to the next byte that is kept; ~dropped has all
      // bits above the vector's set, so that byte always exists.
      kept_from =
          first + static_cast<unsigned>(std::countr_zero(~dropped >> first));
      dropped &= ~Mask{0} << kept_from;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Load(copy + kept_from));
    return out + (kWidth - kept_from);
  }
};

}  // namespace
TST2TXT_END_TARGET_REGION

ScanTarget Sse2ScanTarget() {
  return {ScanBlocksWith<Sse2>,       CopySqueezedWith<Sse2>,
          FindMarkerStartWith<Sse2>,  FindLastLineEndWith<Sse2>,
          FindByteByLibrary,          FindLoneLfOrMarkerStartWith<Sse2>,
          ScanCheckedBlocksWith<Sse2>};
}
#endif
