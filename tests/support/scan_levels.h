// The scan levels that the tests and the scans' figures try.
#pragma once

#include <vector>

#include "byte_scan.h"

// Every level up to the best this processor runs, slowest first.
inline std::vector<ScanLevel> RunnableScanLevels() {
  std::vector<ScanLevel> levels;
  for (ScanLevel level : {ScanLevel::kPlain, ScanLevel::kSse2, ScanLevel::kAvx2,
                          ScanLevel::kAvx512}) {
    if (level <= BestScanLevel()) levels.push_back(level);
  }
  return levels;
}
