// The scan levels that the tests and the scans' figures try.
#pragma once

#include <vector>

#include "scan_level.h"

// Whether this build has `level` and this processor runs it: the x86
// levels each take in those before them.
inline bool ScanLevelRuns(ScanLevel level) {
  const ScanLevel best = BestScanLevel();
  if (level == ScanLevel::kPlain || level == best) return true;
  return best != ScanLevel::kSimd128 && level <= best;
}

// Every level this build has and this processor runs, slowest first.
inline std::vector<ScanLevel> RunnableScanLevels() {
  std::vector<ScanLevel> levels;
  for (ScanLevel level : {ScanLevel::kPlain, ScanLevel::kSse2, ScanLevel::kAvx2,
                          ScanLevel::kAvx512, ScanLevel::kSimd128}) {
    if (ScanLevelRuns(level)) levels.push_back(level);
  }
  return levels;
}

inline const char* NameOf(ScanLevel level) {
  switch (level) {
    case ScanLevel::kSimd128: return "simd128";
    case ScanLevel::kAvx512: return "avx512";
    case ScanLevel::kAvx2: return "avx2";
    case ScanLevel::kSse2: return "sse2";
    case ScanLevel::kPlain: break;
  }
  return "plain";
}
