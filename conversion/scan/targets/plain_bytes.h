// The plain target: "vectors" of one byte, on which the scans and the
// squeezing copy are the plain loops that any processor runs, and which
// the tests hold the vector targets to. The vector targets finish with it
// what is too short for their vectors.
//
// In an unnamed namespace, and included only by the target files
// (targets/*.cc): each file's copy of the algorithms is compiled for
// its own instruction set, and must keep to that file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "squeezing_copy_algorithm.h"

namespace {

// What a target gives the algorithms (scan_algorithms.h,
// squeezing_copy_algorithm.h): a Vector of kWidth bytes, Load from
// memory, Equal to a byte (a Hits of the same width), Or of two Hits,
// MaskOf a Hits (bit i for byte i), CaseFolded bytes (each with bit 5
// set, for the check's scans), and StoreKept, the squeezing copy's
// store; kTail says how the copy takes the bytes after its last whole
// vector, and Narrower is the target that takes them, or a text shorter
// than a vector.
struct PlainBytes {
  using Vector = char;
  using Hits = bool;
  using Mask = std::uint32_t;
  using Narrower = PlainBytes;
  static constexpr std::size_t kWidth = 1;
  static constexpr Tail kTail = Tail::kNone;

  static Vector Load(const char* at) { return *at; }
  static Hits Equal(Vector bytes, char byte) { return bytes == byte; }
  static Hits Or(Hits a, Hits b) { return a || b; }
  // Bit 5 set, which makes an ASCII capital letter small, and leaves a
  // small one as it is.
  static Vector CaseFolded(Vector bytes) {
    return static_cast<char>(bytes | 0x20);
  }
  static Mask MaskOf(Hits hits) { return hits ? 1 : 0; }
  // Stores the bytes of `bytes` from index `from` on, but for those set
  // in `dropped`, at `out`, and returns where the next byte goes.
  static char* StoreKept(Vector bytes, Mask dropped, std::size_t from,
                         char* out) {
    if (dropped == 0 && from == 0) *out++ = bytes;
    return out;
  }
};

}  // namespace
