// The squeezing copy (squeezing_copy.h), written once over the vectors of
// a target (plain_bytes.h says what a target gives). Included only by the
// target files, inside their target region.
#pragma once

#include <cstddef>
#include <string_view>

// How a target's squeezing copy takes the bytes after its last whole
// vector:
//   kNone: there are none (vectors of one byte);
//   kOverlapping: as a last vector that ends at the last byte, its first
//     bytes copied already or before `from` (a text shorter than a vector
//     goes to the narrower target);
//   kMasked: as a vector loaded under a mask that reads nothing beyond
//     the text (LoadPart);
//   kNarrower: all of them go to the narrower target.
enum class Tail { kNone, kOverlapping, kMasked, kNarrower };

// The bits of all the bytes of a target's vector.
template <typename T>
constexpr typename T::Mask AllBytes() {
  using Mask = typename T::Mask;
  return T::kWidth == 8 * sizeof(Mask) ? ~Mask{0} : (Mask{1} << T::kWidth) - 1;
}

// The bytes of a vector that a squeezing copy leaves out: each space after
// a space, the byte before the first being a space when `space_before`.
template <typename T>
typename T::Mask DroppedIn(typename T::Mask spaces,
                           typename T::Mask space_before) {
  return spaces & ((spaces << 1) | space_before);
}

// Stores the bytes of `bytes`, the vector that holds the last bytes of
// the text, from index `done` on, but for those a squeezing copy leaves
// out, and those set in `beyond` (past the text's end). The byte before
// byte `done` may be one before `from`: what went before is known from
// `space_before`.
template <typename T>
char* StoreLast(typename T::Vector bytes, std::size_t done,
                typename T::Mask beyond, typename T::Mask space_before,
                char* out) {
  using Mask = typename T::Mask;
  const Mask spaces = T::MaskOf(T::Equal(bytes, ' '));
  const Mask before =
      ((spaces << 1) & ~(Mask{1} << done)) | (space_before << done);
  const Mask dropped = (spaces & before & (~Mask{0} << done)) | beyond;
  return T::StoreKept(bytes, dropped, done, out);
}

// A vector at a time: a vector without two spaces in a row (nearly every
// one of a question) is one store; a run of spaces, which can be thousands
// of bytes long, goes by a vector at a time.
template <typename T>
std::size_t CopySqueezedWith(std::string_view bytes, std::size_t from,
                             bool after_space, char* to) {
  using Mask = typename T::Mask;
  constexpr std::size_t kWidth = T::kWidth;
  const std::size_t size = bytes.size();
  const char* in = bytes.data();
  char* out = to;
  Mask space_before = after_space ? 1 : 0;  // the byte before `at`
  std::size_t at = from;
  for (; at + kWidth <= size; at += kWidth) {
    const typename T::Vector block = T::Load(in + at);
    const Mask spaces = T::MaskOf(T::Equal(block, ' '));
    if (spaces == AllBytes<T>() && space_before != 0) continue;
    out = T::StoreKept(block, DroppedIn<T>(spaces, space_before), 0, out);
    space_before = spaces >> (kWidth - 1);
  }
  if (at < size) {
    if constexpr (T::kTail == Tail::kMasked) {
      const Mask beyond = ~Mask{0} << (size - at);
      out = StoreLast<T>(T::LoadPart(in + at, size - at), 0, beyond,
                         space_before, out);
    } else if (T::kTail == Tail::kOverlapping && size >= kWidth) {
      const std::size_t last = size - kWidth;
      out = StoreLast<T>(T::Load(in + last), at - last, 0, space_before, out);
    } else if constexpr (T::kTail != Tail::kNone) {
      out += CopySqueezedWith<typename T::Narrower>(bytes, at,
                                                    space_before != 0, out);
    }
  }
  return static_cast<std::size_t>(out - to);
}
