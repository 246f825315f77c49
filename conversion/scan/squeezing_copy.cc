/*
 * Calls through kBestScanTarget, which must be initialized before the first copy.
 */
#include "squeezing_copy.h"

#include "scan_targets.h"

std::size_t CopySqueezed(std::string_view bytes, std::size_t from,
                         bool after_space, char* to) {
  return kBestScanTarget.copy_squeezed(bytes, from, after_space, to);
}
