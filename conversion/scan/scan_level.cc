#include "scan_level.h"

#if defined(__x86_64__) || defined(__i386__)
#define TST2TXT_X86 1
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
#elif defined(__wasm_simd128__)
  return ScanLevel::kSimd128;
#endif
  return ScanLevel::kPlain;
}

}  // namespace

ScanLevel BestScanLevel() {
  static const ScanLevel level = DetectScanLevel();
  return level;
}
