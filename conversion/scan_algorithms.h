// The block scan and the searches for a byte, written once over the
// vectors of a target (plain_bytes.h says what a target gives). Included
// only by the target files, inside their target region.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_scan.h"
#include "markers.h"

// The bytes that can start a marker, as Hits.
struct MarkerStartHits {
  template <typename T>
  typename T::Mask In(typename T::Vector bytes) const {
    typename T::Hits hits = T::Equal(bytes, kMarkerStartBytes[0]);
    for (std::size_t i = 1; i < kMarkerStartBytes.size(); ++i)
      hits = T::Or(hits, T::Equal(bytes, kMarkerStartBytes[i]));
    return T::MaskOf(hits);
  }
};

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
