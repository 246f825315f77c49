// The WebAssembly target: its 128-bit vectors (-msimd128), which the
// build either has or not.
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plain_bytes.h"
#include "scan_algorithms.h"
#include "scan_targets.h"
#include "squeezing_copy_algorithm.h"

namespace {

struct Simd128 {
  using Vector = v128_t;
  using Hits = v128_t;
  using Mask = std::uint32_t;
  using Narrower = PlainBytes;
  static constexpr std::size_t kWidth = 16;
  static constexpr Tail kTail = Tail::kOverlapping;

  static Vector Load(const char* at) { return wasm_v128_load(at); }
  static Hits Equal(Vector bytes, char byte) {
    return wasm_i8x16_eq(bytes, wasm_i8x16_splat(byte));
  }
  static Hits Or(Hits a, Hits b) { return wasm_v128_or(a, b); }
  static Vector CaseFolded(Vector bytes) {
    return wasm_v128_or(bytes, wasm_i8x16_splat(0x20));
  }
  static Mask MaskOf(Hits hits) { return wasm_i8x16_bitmask(hits); }

  // The bytes from index `from` on but for those set in `dropped`: a
  // store, a move down by one shuffle when only the first ones go (those
  // of the last vector that were copied already), or else byte by byte.
  static char* StoreKept(Vector bytes, Mask dropped, std::size_t from,
                         char* out) {
    if (dropped == 0 && from == 0) {
      wasm_v128_store(out, bytes);
      return out + kWidth;
    }
    if (dropped == 0) {
      const v128_t order =
          wasm_i8x16_add(wasm_i8x16_splat(static_cast<std::int8_t>(from)),
                         wasm_i8x16_const(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                          12, 13, 14, 15));
      wasm_v128_store(out, wasm_i8x16_swizzle(bytes, order));
      return out + (kWidth - from);
    }
    alignas(16) char copy[kWidth];
    wasm_v128_store(copy, bytes);
    for (std::size_t i = from; i < kWidth; ++i) {
      if ((dropped >> i & 1) == 0) *out++ = copy[i];
    }
    return out;
  }
};

}  // namespace

ScanTarget Simd128ScanTarget() {
  return {ScanBlocksWith<Simd128>,       CopySqueezedWith<Simd128>,
          FindMarkerStartWith<Simd128>,  FindLastLineEndWith<Simd128>,
          FindByteWith<Simd128>,         FindLoneLfOrMarkerStartWith<Simd128>,
          ScanCheckedBlocksWith<Simd128>};
}
#endif
