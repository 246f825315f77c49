/*
 * Detects the processor's best scan level once and picks the matching set of scan functions.
 * Detection tries the widest instruction set first and falls back to plain. The function table has
 * an entry for every level, even one the processor cannot run, so ScanLevelRuns tells which
 * entries may be called.
 */
#include "scan_level.h"

#include <array>
#include <cstddef>

#include "scan_targets.h"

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

// The x86 levels each take in those before them.
bool ScanLevelRuns(ScanLevel level) {
  const ScanLevel best = BestScanLevel();
  if (level == ScanLevel::kPlain || level == best) return true;
  // Relies on the enum's order: when the best is kAvx2 (2), kSse2 (1) passes and kAvx512 (3) does
  // not. kSimd128 (4) is above every x86 level, so x86 refuses it.
  return best != ScanLevel::kSimd128 && level <= best;
}

namespace {

ScanTarget MakeScanTarget(ScanLevel level) {
  switch (level) {
#if defined(TST2TXT_X86)
    case ScanLevel::kSse2: return Sse2ScanTarget();
    case ScanLevel::kAvx2: return Avx2ScanTarget();
    case ScanLevel::kAvx512: return Avx512ScanTarget();
#endif
#if defined(__wasm_simd128__)
    case ScanLevel::kSimd128: return Simd128ScanTarget();
#endif
    default: break;
  }
  return PlainScanTarget();
}

}  // namespace

const ScanTarget& ScanTargetFor(ScanLevel level) {
  static const std::array<ScanTarget, kScanLevels> targets = [] {
    std::array<ScanTarget, kScanLevels> made{};
    for (std::size_t i = 0; i < made.size(); ++i)
      made[i] = MakeScanTarget(static_cast<ScanLevel>(i));
    return made;
  }();
  return targets[static_cast<std::size_t>(level)];
}

// A copy, not a reference: calls through it skip the initialization check of the table inside
// ScanTargetFor.
const ScanTarget kBestScanTarget = ScanTargetFor(BestScanLevel());
