// Memory for the conversion's large buffers, kept from one conversion to
// the next on the same thread. Converting a folder of small files would
// otherwise take over a megabyte from the system and give it back for
// every file, which costs more than converting the file.
#pragma once

#include <cstddef>
#include <memory>

// The size of a load of the test file and of the buffer the listing is
// written through: large enough that system calls cost little beside the
// conversion, small enough that a load and the listing's buffer stay in
// the processor's second-level cache.
constexpr std::size_t kDefaultBufferSize = 256 * 1024;

struct ReturnToCache {
  std::size_t size;
  void operator()(char* buffer) const;
};

using CachedBuffer = std::unique_ptr<char[], ReturnToCache>;

// A buffer of `size` bytes, not zeroed: one given back earlier when one of
// that size is at hand, else a new one.
CachedBuffer TakeBuffer(std::size_t size);
