// Memory for the conversion's large buffers, kept from one conversion to
// the next on the same thread. Converting a folder of small files would
// otherwise take half a megabyte from the system and give it back for
// every file, which costs more than converting the file.
#pragma once

#include <cstddef>
#include <memory>

// The size of each of the conversion's two buffers, the one the test file
// is read through and the one the listing is written through: large enough
// that system calls cost little beside the conversion, small enough that
// both stay in the processor's second-level cache.
constexpr std::size_t kDefaultBufferSize = 256 * 1024;

struct ReturnToCache {
  std::size_t size;
  void operator()(char* buffer) const;
};

using CachedBuffer = std::unique_ptr<char[], ReturnToCache>;

// A buffer of `size` bytes, not zeroed: one given back earlier when one of
// that size is at hand, else a new one.
CachedBuffer TakeBuffer(std::size_t size);
