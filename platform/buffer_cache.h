// Memory for the conversion's large buffers, kept for the next conversion
// that asks for a buffer of the same size. Converting a folder of small
// files would otherwise take over a megabyte from the system and give it
// back for every file, which costs more than converting the file. The
// memory comes in the system's large pages where it has them (see
// large_pages.h): touching a buffer of 4 KiB pages for the first time
// costs a page fault for each, which for a megabyte on a virtual machine
// is milliseconds.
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

// A buffer of `size` bytes, not zeroed: one of that size given back
// earlier if the cache holds one, else a new one.
CachedBuffer TakeBuffer(std::size_t size);
