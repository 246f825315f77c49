/*
 * Passes each scan on to the one kBestScanTarget, so that callers need not pick a scan level.
 */
#include "byte_scan.h"

#include "scan_targets.h"

// `from` may equal bytes.size() but not exceed it: the unsigned size - from would wrap.
std::size_t FindMarkerStart(std::string_view bytes, std::size_t from) {
  return kBestScanTarget.find_marker_start(bytes, from);
}

std::size_t FindLoneLfOrMarkerStart(std::string_view bytes, std::size_t from) {
  return kBestScanTarget.find_lone_lf_or_marker_start(bytes, from);
}

std::size_t FindByte(std::string_view bytes, char byte) {
  return kBestScanTarget.find_byte(bytes, byte);
}

std::size_t FindLastLineEnd(std::string_view bytes) {
  return kBestScanTarget.find_last_line_end(bytes);
}

// Reads count * 64 bytes and fills `count` entries of `bits`; a shorter tail is the caller's.
std::uint64_t ScanBlocks(const char* data, std::size_t count, BlockBits* bits,
                         bool count_line_ends) {
  return kBestScanTarget.scan_blocks(data, count, bits, count_line_ends);
}

// Pass the same `cr_before` for adjoining runs: after one ending in CR, a leading LF is not
// marked.
std::uint64_t ScanCheckedBlocks(const char* data, std::size_t count,
                                BlockBits* bits, bool* cr_before) {
  return kBestScanTarget.scan_checked_blocks(data, count, bits, cr_before);
}
