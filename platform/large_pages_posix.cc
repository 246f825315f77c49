// Large pages on POSIX systems: Linux's transparent huge pages.
#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "large_pages.h"

// Aligned to a large page, so that the whole of it can be one, and marked
// for them where the system gives large pages only to those who ask.
char* AllocateLargePages(std::size_t size) {
  void* mapped = ::mmap(nullptr, size + kLargePageSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(mapped);
  const std::size_t before =
      (kLargePageSize -
       reinterpret_cast<std::uintptr_t>(start) % kLargePageSize) %
      kLargePageSize;
  if (before != 0) ::munmap(start, before);
  ::munmap(start + before + size, kLargePageSize - before);
#if defined(MADV_HUGEPAGE)
  ::madvise(start + before, size, MADV_HUGEPAGE);
#endif
  return start + before;
}

void FreeLargePages(char* pages, std::size_t size) { ::munmap(pages, size); }
