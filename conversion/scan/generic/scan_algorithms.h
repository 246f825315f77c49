// The block scan and the searches for a byte, written once over the
// vectors of a target (plain_bytes.h says what a target gives). Included
// only by the target files, inside their target region.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "block_bits.h"
#include "markers.h"

// Any of the bytes of `kBytes`, as Hits.
template <const auto& kBytes>
struct AnyOfHits {
  template <typename T>
  typename T::Mask In(typename T::Vector bytes) const {
    typename T::Hits hits = T::Equal(bytes, kBytes[0]);
    for (std::size_t i = 1; i < kBytes.size(); ++i)
      hits = T::Or(hits, T::Equal(bytes, kBytes[i]));
    return T::MaskOf(hits);
  }
};
// The bytes that can start a marker.
using MarkerStartHits = AnyOfHits<kMarkerStartBytes>;

// A byte of a set to find in either letter case: a letter in small
// letters, to compare with a byte case-folded (CaseFolded), or another
// byte, compared as it is.
struct CaseByte {
  char byte = 0;
  bool letter = false;
};

// `bytes` as CaseBytes, each once: "T[Qq" is t, [ and q.
template <std::size_t N>
constexpr auto OncePerLetter(const std::array<char, N>& bytes) {
  struct {
    std::array<CaseByte, N> bytes{};
    std::size_t count = 0;
  } once;
  for (const char c : bytes) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const CaseByte key{letter ? static_cast<char>(c | 0x20) : c, letter};
    bool seen = false;
    for (std::size_t i = 0; i < once.count; ++i) {
      seen = seen || (once.bytes[i].byte == key.byte &&
                      once.bytes[i].letter == key.letter);
    }
    if (!seen) once.bytes[once.count++] = key;
  }
  return once;
}

// Any of the bytes of `kBytes` in either letter case, as Hits: a letter
// is compared once, with the bytes case-folded, not once a case.
template <const auto& kBytes>
struct AnyCaseHits {
  static constexpr auto kOnce = OncePerLetter(kBytes);

  template <typename T>
  typename T::Mask In(typename T::Vector bytes,
                      typename T::Vector folded) const {
    auto one = [&](const CaseByte& b) {
      return T::Equal(b.letter ? folded : bytes, b.byte);
    };
    typename T::Hits hits = one(kOnce.bytes[0]);
    for (std::size_t i = 1; i < kOnce.count; ++i)
      hits = T::Or(hits, one(kOnce.bytes[i]));
    return T::MaskOf(hits);
  }
  template <typename T>
  typename T::Mask In(typename T::Vector bytes) const {
    return In<T>(bytes, T::CaseFolded(bytes));
  }
};
// The bytes that can start a marker in some letter case.
using AnyCaseMarkerStartHits = AnyCaseHits<kMarkerStartBytes>;
// The bytes that can come second in a marker in some letter case.
using AnyCaseMarkerSecondHits = AnyCaseHits<kMarkerSecondBytes>;

// One byte, as Hits.
struct ByteHits {
  char byte;
  template <typename T>
  typename T::Mask In(typename T::Vector bytes) const {
    return T::MaskOf(T::Equal(bytes, byte));
  }
};

// The first byte at or after `from` that `hits` finds, or bytes.size().
// Whole vectors, and the rest after them as the last vector, ending at the
// last byte and overlapping the one before; a text shorter than a vector
// goes to the narrower target.
template <typename T, typename Hits>
std::size_t FindFirstWith(std::string_view bytes, std::size_t from,
                          const Hits& hits) {
  constexpr std::size_t kWidth = T::kWidth;
  const std::size_t size = bytes.size();
  if constexpr (kWidth > 1) {
    if (size - from < kWidth)
      return FindFirstWith<typename T::Narrower>(bytes, from, hits);
  }
  for (; from + kWidth <= size; from += kWidth) {
    if (const auto found = hits.template In<T>(T::Load(bytes.data() + from)))
      return from + static_cast<std::size_t>(std::countr_zero(found));
  }
  if (from == size) return size;
  const std::size_t last = size - kWidth;
  const auto found =
      hits.template In<T>(T::Load(bytes.data() + last)) >> (from - last);
  return found != 0 ? from + static_cast<std::size_t>(std::countr_zero(found))
                    : size;
}

template <typename T>
std::size_t FindMarkerStartWith(std::string_view bytes, std::size_t from) {
  return FindFirstWith<T>(bytes, from, MarkerStartHits{});
}

template <typename T>
std::size_t FindByteWith(std::string_view bytes, char byte) {
  return FindFirstWith<T>(bytes, 0, ByteHits{byte});
}

// Backwards a vector at a time, the first one overlapping the next when
// the size is not a multiple of a vector: a line end is usually near the
// end of a load, but a line longer than the buffer has none at all.
template <typename T>
std::size_t FindLastLineEndWith(std::string_view bytes) {
  constexpr std::size_t kWidth = T::kWidth;
  const std::size_t size = bytes.size();
  if constexpr (kWidth > 1) {
    if (size < kWidth) return FindLastLineEndWith<typename T::Narrower>(bytes);
  }
  for (std::size_t at = size; at > 0;) {
    at = at >= kWidth ? at - kWidth : 0;
    const auto ends = T::MaskOf(T::Equal(T::Load(bytes.data() + at), '\r'));
    if (ends != 0)
      return at + static_cast<std::size_t>(std::bit_width(ends)) - 1;
  }
  return size;
}

template <typename T>
BlockBits BitsOfBlock(const char* data) {
  BlockBits bits = {0, 0};
  for (std::size_t i = 0; i < kBlockSize; i += T::kWidth) {
    const typename T::Vector bytes = T::Load(data + i);
    bits.line_ends |= std::uint64_t{T::MaskOf(T::Equal(bytes, '\r'))} << i;
    bits.marker_starts |= std::uint64_t{MarkerStartHits{}.In<T>(bytes)} << i;
  }
  return bits;
}

// Counting, when asked, is one instruction a block: the line ends are at
// hand.
template <typename T, bool kCount>
std::uint64_t ScanBlocksCounting(const char* data, std::size_t count,
                                 BlockBits* bits) {
  std::uint64_t ends = 0;
  for (std::size_t block = 0; block < count; ++block, data += kBlockSize) {
    bits[block] = BitsOfBlock<T>(data);
    if constexpr (kCount)
      ends += static_cast<std::uint64_t>(std::popcount(bits[block].line_ends));
  }
  return ends;
}

template <typename T>
std::uint64_t ScanBlocksWith(const char* data, std::size_t count,
                             BlockBits* bits, bool count_line_ends) {
  return count_line_ends ? ScanBlocksCounting<T, true>(data, count, bits)
                         : ScanBlocksCounting<T, false>(data, count, bits);
}

// The bits of the kWidth bytes at `at`, the byte before which is readable,
// that FindLoneLfOrMarkerStart looks for.
template <typename T>
typename T::Mask LoneLfsAndMarkerStarts(const char* at) {
  using Mask = typename T::Mask;
  const typename T::Vector bytes = T::Load(at);
  const Mask lfs = T::MaskOf(T::Equal(bytes, '\n'));
  const Mask after_cr = T::MaskOf(T::Equal(T::Load(at - 1), '\r'));
  return static_cast<Mask>((lfs & ~after_cr) |
                           AnyCaseMarkerStartHits{}.In<T>(bytes));
}

// The first byte at or after `from` that is an LF with no CR right before
// it (the first byte has none), or can start a marker in some letter case;
// bytes.size() when there is none. As FindFirstWith, but each vector with
// the one a byte before it.
template <typename T>
std::size_t FindLoneLfOrMarkerStartWith(std::string_view bytes,
                                        std::size_t from) {
  constexpr std::size_t kWidth = T::kWidth;
  const std::size_t size = bytes.size();
  if (from == 0) {
    if (size == 0) return 0;
    if (bytes[0] == '\n' || AnyCaseMarkerStartHits{}.In<PlainBytes>(bytes[0]))
      return 0;
    from = 1;
  }
  if constexpr (kWidth > 1) {
    if (size - from < kWidth)
      return FindLoneLfOrMarkerStartWith<typename T::Narrower>(bytes, from);
  }
  for (; from + kWidth <= size; from += kWidth) {
    if (const auto found = LoneLfsAndMarkerStarts<T>(bytes.data() + from))
      return from + static_cast<std::size_t>(std::countr_zero(found));
  }
  if (from == size) return size;
  const std::size_t last = size - kWidth;
  const auto found = static_cast<typename T::Mask>(
      LoneLfsAndMarkerStarts<T>(bytes.data() + last) >> (from - last));
  return found != 0 ? from + static_cast<std::size_t>(std::countr_zero(found))
                    : size;
}

// ScanCheckedBlocks (byte_scan.h).
template <typename T>
std::uint64_t ScanCheckedBlocksWith(const char* data, std::size_t count,
                                    BlockBits* bits, bool* cr_before) {
  std::uint64_t ends = 0;
  std::uint64_t carry = *cr_before ? 1 : 0;
  for (std::size_t block = 0; block < count; ++block, data += kBlockSize) {
    BlockBits found = {0, 0};
    std::uint64_t lfs = 0, firsts = 0, seconds = 0;
    for (std::size_t i = 0; i < kBlockSize; i += T::kWidth) {
      const typename T::Vector bytes = T::Load(data + i);
      found.line_ends |= std::uint64_t{T::MaskOf(T::Equal(bytes, '\r'))} << i;
      lfs |= std::uint64_t{T::MaskOf(T::Equal(bytes, '\n'))} << i;
      const typename T::Vector folded = T::CaseFolded(bytes);
      firsts |= std::uint64_t{AnyCaseMarkerStartHits{}.In<T>(bytes, folded)}
                << i;
      seconds |= std::uint64_t{AnyCaseMarkerSecondHits{}.In<T>(bytes, folded)}
                 << i;
    }
    // A first byte counts only before a byte that can come second (the
    // block's last byte always: the next block is not at hand), so that
    // the walk looks at few bytes of text that start no marker.
    found.marker_starts = firsts & (seconds >> 1 | std::uint64_t{1} << 63);
    found.marker_starts |= lfs & ~(found.line_ends << 1 | carry);
    carry = found.line_ends >> 63;
    ends += static_cast<std::uint64_t>(std::popcount(found.line_ends));
    bits[block] = found;
  }
  *cr_before = carry != 0;
  return ends;
}
