// A form's stored sizes are those of the screen it was designed on; on a
// screen of another DPI they are scaled, so that it looks the same size.
#pragma once

#include <cstdint>

// The screen DPI that forms are designed at, 100 % in Windows' settings.
constexpr int kDesignDpi = 96;

// `length` in pixels at `from_dpi`, in pixels at `to_dpi`: rounded half
// away from zero, as MulDiv rounds, so that a font's negative height
// scales as its positive one.
constexpr int ScaledLength(int length, int to_dpi, int from_dpi) {
  const std::int64_t product = std::int64_t{length} * to_dpi;
  const std::int64_t half = from_dpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / from_dpi
                                       : (product - half) / from_dpi);
}

// A form's place and outer size.
struct FormBounds {
  int left, top, width, height;
  bool operator==(const FormBounds&) const = default;
};

// Every edge scales, the place with the size: a form placed at (200, 104)
// of a screen at 96 DPI sits at the same spot of one at 192.
constexpr FormBounds ScaledBounds(const FormBounds& bounds, int to_dpi,
                                  int from_dpi) {
  return {ScaledLength(bounds.left, to_dpi, from_dpi),
          ScaledLength(bounds.top, to_dpi, from_dpi),
          ScaledLength(bounds.width, to_dpi, from_dpi),
          ScaledLength(bounds.height, to_dpi, from_dpi)};
}
