// The plain target: the scans one byte at a time (plain_bytes.h), for any
// processor, and as what the tests hold the vector targets to.
#include <cstring>

#include "plain_bytes.h"
#include "scan_algorithms.h"
#include "scan_targets.h"
#include "squeezing_copy_algorithm.h"

std::size_t FindByteByLibrary(std::string_view bytes, char byte) {
  const void* found = std::memchr(bytes.data(), byte, bytes.size());
  return found != nullptr ? static_cast<std::size_t>(
                                static_cast<const char*>(found) - bytes.data())
                          : bytes.size();
}

ScanTarget PlainScanTarget() {
  return {
      ScanBlocksWith<PlainBytes>,       CopySqueezedWith<PlainBytes>,
      FindMarkerStartWith<PlainBytes>,  FindLastLineEndWith<PlainBytes>,
      FindByteWith<PlainBytes>,         FindLoneLfOrMarkerStartWith<PlainBytes>,
      ScanCheckedBlocksWith<PlainBytes>};
}
