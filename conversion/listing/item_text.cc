#include "item_text.h"

#include <algorithm>
#include <cstring>

#include "large_pages.h"
#include "squeezing_copy.h"

namespace {
// The first chunk takes a usual question many times over; the later ones
// are larger, so that a long text is a few allocations.
constexpr std::size_t kFirstChunk = 64 * 1024;
constexpr std::size_t kLaterChunk = 1024 * 1024;
// The least of `more` that is appended to a chunk before a new one is
// begun: never a text cut into crumbs.
constexpr std::size_t kLeastPart = 4096;
}  // namespace

ItemText::ItemText() { chunks_.push_back(NewFirstChunk()); }

void ItemText::FreeChunk::operator()(char* bytes) const {
  if (large_pages) {
    FreeLargePages(bytes, kLargePageSize);
  } else {
    delete[] bytes;
  }
}

ItemText::Chunk ItemText::NewFirstChunk() {
  Chunk chunk;
  // Not zeroed: the memory is touched only as the text fills it.
  chunk.bytes.reset(new char[kFirstChunk + kSqueezeSlack]);
  chunk.capacity = kFirstChunk;
  return chunk;
}

ItemText::Chunk ItemText::NewLaterChunk(bool large_pages) {
  Chunk chunk;
  if (large_pages) {
    chunk.bytes = std::unique_ptr<char[], FreeChunk>(
        AllocateLargePages(kLargePageSize), FreeChunk{true});
    chunk.capacity = kLargePageSize - kSqueezeSlack;
  } else {
    chunk.bytes.reset(new char[kLaterChunk + kSqueezeSlack]);
    chunk.capacity = kLaterChunk;
  }
  return chunk;
}

// Most appends fit in the chunk at hand: one squeezing copy, which reads
// a short text together with the bytes of the line before it.
void ItemText::Append(std::string_view line, std::size_t from,
                      bool space_first) {
  from = std::min(from, line.size());
  const std::size_t size = line.size() - from;
  Chunk& last = chunks_.back();
  if (last.capacity - last.size <= size) {
    if (space_first) AppendInChunks(" ");
    AppendInChunks(line.substr(from));
    return;
  }
  char* to = last.bytes.get() + last.size;
  if (space_first && !ends_in_space_) {
    *to++ = ' ';
    ends_in_space_ = true;
  }
  to += CopySqueezed(line, from, ends_in_space_, to);
  last.size = static_cast<std::size_t>(to - last.bytes.get());
  if (size != 0) ends_in_space_ = line.back() == ' ';
}

void ItemText::AppendInChunks(std::string_view more) {
  while (!more.empty()) {
    Chunk* last = &chunks_.back();
    std::size_t room = last->capacity - last->size;
    if (room < std::min(more.size(), kLeastPart)) {
      // A text that has filled a chunk of its own goes on in large pages:
      // it is long, and fills them end to end, where in 4 KiB pages the
      // first touch of each is a page fault (on a virtual machine, most of
      // the time a line of hundreds of megabytes took). Not sooner: a large
      // page takes its whole size once touched, and one that another
      // text's chunks come to follow (see Take) stays as little filled as
      // it was, so at most one for each chunk the text filled itself.
      chunks_.push_back(NewLaterChunk(chunks_begun_++ != 0));
      last = &chunks_.back();
      room = last->capacity;
    }
    const std::string_view part = more.substr(0, room);
    last->size +=
        CopySqueezed(part, 0, ends_in_space_, last->bytes.get() + last->size);
    ends_in_space_ = part.back() == ' ';
    more.remove_prefix(part.size());
  }
}

void ItemText::Take(ItemText& other) {
  Append(View(other.chunks_.front()));
  for (std::size_t i = 1; i < other.chunks_.size(); ++i) {
    Chunk& chunk = other.chunks_[i];
    if (ends_in_space_ && chunk.size != 0 && chunk.bytes[0] == ' ') {
      std::memmove(chunk.bytes.get(), chunk.bytes.get() + 1, --chunk.size);
    }
    if (chunk.size == 0) continue;
    ends_in_space_ = chunk.bytes[chunk.size - 1] == ' ';
    chunks_.push_back(std::move(chunk));
    chunks_begun_ = 0;
  }
  other.Clear();
}

// Squeezed, a text of two bytes or more has one that is not a space.
bool ItemText::HasText() const {
  std::size_t size = 0;
  for (const Chunk& chunk : chunks_) {
    size += chunk.size;
    if (size >= 2) return true;
  }
  return size == 1 && !ends_in_space_;
}
