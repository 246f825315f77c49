// Memory in the system's large pages, for the buffers a conversion keeps
// (buffer_cache.h) and the chunks of a long text (item_text.h): touching a
// fresh buffer of 4 KiB pages costs a page fault for each, which on a
// virtual machine is about 10 µs. One source file per platform.
#pragma once

#include <cstddef>

// The size of a large page on the processors the program is built for.
constexpr std::size_t kLargePageSize = 2 * 1024 * 1024;

// `size` bytes (a multiple of kLargePageSize), in large pages where the
// system gives them when asked, else in its usual pages. Throws
// std::bad_alloc when there is no memory.
char* AllocateLargePages(std::size_t size);
// Gives back the `size` bytes at `pages` that AllocateLargePages gave.
void FreeLargePages(char* pages, std::size_t size);
