#include "buffer_cache.h"

#include <algorithm>
#include <vector>

#include "large_pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TST2TXT_POISON(bytes, size) ASAN_POISON_MEMORY_REGION(bytes, size)
#define TST2TXT_UNPOISON(bytes, size) ASAN_UNPOISON_MEMORY_REGION(bytes, size)
#else
#define TST2TXT_POISON(bytes, size) ((void)(bytes), (void)(size))
#define TST2TXT_UNPOISON(bytes, size) ((void)(bytes), (void)(size))
#endif

namespace {

// Buffers start on a cache line, and a line's worth after each is left
// unused: there AddressSanitizer catches a buffer overrun, as it would
// between buffers from new[].
constexpr std::size_t kLine = 64;

constexpr std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

// The buffers, cut from regions of large pages kept for the life of the
// process; a buffer given back is reused by the next request of its size.
// Each conversion asks for the same few sizes, so the pool never holds
// more than one conversion uses.
class Pool {
 public:
  char* Take(std::size_t size) {
    char* buffer = Kept(size);
    if (buffer == nullptr) buffer = Cut(size);
    TST2TXT_UNPOISON(buffer, size);
    return buffer;
  }

  void Give(char* buffer, std::size_t size) {
    TST2TXT_POISON(buffer, size);
    kept_.push_back({size, buffer});
  }

 private:
  struct Buffer {
    std::size_t size;
    char* bytes;
  };

  char* Kept(std::size_t size) {
    const auto kept =
        std::find_if(kept_.begin(), kept_.end(),
                     [&](const Buffer& b) { return b.size == size; });
    if (kept == kept_.end()) return nullptr;
    char* bytes = kept->bytes;
    kept_.erase(kept);
    return bytes;
  }

  char* Cut(std::size_t size) {
    const std::size_t room = RoundUp(size, kLine) + kLine;
    if (room > left_) {
      left_ = RoundUp(room, kLargePageSize);
      next_ = AllocateLargePages(left_);
      TST2TXT_POISON(next_, left_);
    }
    char* bytes = next_;
    next_ += room;
    left_ -= room;
    return bytes;
  }

  std::vector<Buffer> kept_;
  char* next_ = nullptr;  // the rest of the newest region
  std::size_t left_ = 0;
};

// Never destroyed: a buffer may be given back as the process ends.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

CachedBuffer TakeBuffer(std::size_t size) {
  return CachedBuffer(ThePool().Take(size), {size});
}

void ReturnToCache::operator()(char* buffer) const {
  ThePool().Give(buffer, size);
}
