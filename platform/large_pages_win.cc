// Large pages on Windows.
#include <windows.h>

#include <new>

#include "large_pages.h"

// Windows gives large pages only to a program that holds the privilege to
// lock memory, which a user's program does not, so this allocates the
// usual pages.
char* AllocateLargePages(std::size_t size) {
  void* pages =
      ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (pages == nullptr) throw std::bad_alloc();
  return static_cast<char*>(pages);
}

void FreeLargePages(char* pages, std::size_t /*size*/) {
  ::VirtualFree(pages, 0, MEM_RELEASE);
}
