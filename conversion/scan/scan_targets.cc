/*
 * Builds one table holding a set of scan functions for each level, on first use, and copies the
 * entry for the detected level into a global during start-up.
 */
#include "scan_targets.h"

#include <array>
#include <cstddef>

#include "scan_level.h"

#if defined(__x86_64__) || defined(__i386__)
#define TST2TXT_X86 1
#endif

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
    // A level this build has no code for gets the plain scans, so no table entry holds null
    // pointers.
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

const ScanTarget kBestScanTarget = ScanTargetFor(BestScanLevel());
