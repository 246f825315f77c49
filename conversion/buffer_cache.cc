#include "buffer_cache.h"

#include <algorithm>
#include <utility>

namespace {

// A conversion takes four buffers at a time: three to read through, one to
// write through.
constexpr int kKept = 4;

struct Kept {
  std::size_t size = 0;
  char* buffer = nullptr;
};

struct Cache {
  Kept kept[kKept];
  ~Cache() {
    for (Kept& k : kept) delete[] k.buffer;
  }
};

thread_local Cache cache;

}  // namespace

CachedBuffer TakeBuffer(std::size_t size) {
  for (Kept& k : cache.kept) {
    if (k.buffer != nullptr && k.size == size) {
      return CachedBuffer(std::exchange(k.buffer, nullptr), {size});
    }
  }
  return CachedBuffer(new char[size], {size});
}

void ReturnToCache::operator()(char* buffer) const {
  for (Kept& k : cache.kept) {
    if (k.buffer == nullptr) {
      k = {size, buffer};
      return;
    }
  }
  // Full: the newest size is likelier to be asked for again.
  delete[] cache.kept[0].buffer;
  std::copy(cache.kept + 1, cache.kept + kKept, cache.kept);
  cache.kept[kKept - 1] = {size, buffer};
}
