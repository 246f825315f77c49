#include "buffer_cache.h"

#include <gtest/gtest.h>

#include "large_pages.h"

namespace {

TEST(BufferCacheTest, GivesBackTheBufferOfTheSizeAskedFor) {
  char* first = nullptr;
  char* second = nullptr;
  {
    CachedBuffer a = TakeBuffer(1000);
    CachedBuffer b = TakeBuffer(2000);
    first = a.get();
    second = b.get();
    a[999] = 'a';
    b[1999] = 'b';
  }
  CachedBuffer again = TakeBuffer(2000);
  EXPECT_EQ(again.get(), second);
  CachedBuffer other = TakeBuffer(1000);
  EXPECT_EQ(other.get(), first);
  CachedBuffer fresh = TakeBuffer(1000);  // none left of that size
  EXPECT_NE(fresh.get(), first);
  fresh[999] = 'c';
}

TEST(BufferCacheTest, EachIsAsLargeAsAskedFor) {
  for (std::size_t size = 1; size < 50; ++size) {
    CachedBuffer buffer = TakeBuffer(size);
    buffer[size - 1] = 'x';  // ASan checks that each is as large as asked
  }
  // Larger than a region: one of its own.
  CachedBuffer large = TakeBuffer(3 * kLargePageSize);
  large[3 * kLargePageSize - 1] = 'x';
}

}  // namespace
