#include "listing_writer.h"

#include <algorithm>
#include <cstring>

#include "file_system.h"

ListingWriter::ListingWriter(OutputFile& output, std::size_t buffer_size)
    : output_(output),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(TakeBuffer(capacity_)),
      item_capacity_(capacity_) {}

void ListingWriter::EndLine() { Append(kListingLineEnd); }

void ListingWriter::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  if (size_ + bytes.size() > capacity_) Flush();
  if (bytes.size() >= capacity_) {
    // A line larger than the buffer goes straight out rather than being
    // copied through it piece by piece.
    output_.Write(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(buffer_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ListingWriter::Flush() {
  if (size_ == 0) return;
  output_.Write(buffer_.get(), size_);
  size_ = 0;
}

// A text in chunks is larger than the buffer: the item moves on into
// spill_ and takes the chunks over there.
void ListingWriter::TakeIntoItem(ItemText& text) {
  if (!spilled() && text.single()) {
    AppendToItem(text.first(), 0, false);
    text.Clear();
    return;
  }
  if (!spilled()) Spill();
  spill_.Take(text);
}

// The item, still in the buffer, does not fit behind the whole lines: they
// go out, and the item moves to the front of the buffer. Only when it is
// still too large does it move on into spill_, where it can grow to any
// size.
void ListingWriter::AppendToLargeItem(std::string_view line, std::size_t from,
                                      bool space_first) {
  MakeRoomForItem();
  if (ItemFits(line.size() - from + 1 + kSqueezeSlack)) {
    AppendToItem(line, from, space_first);
    return;
  }
  Spill();
  AppendToSpill(line, from, space_first);
}

void ListingWriter::WriteLargeItem(std::string_view start) {
  if (!spilled()) {
    MakeRoomForItem();
    if (ItemFits(kListingLineEnd.size())) {
      WriteItem(start);
      return;
    }
    Spill();
  }
  WritePart(start);
  spill_.ForEachChunk([this](std::string_view chunk) { WritePart(chunk); });
  EndLine();
  EndSpill();
}

void ListingWriter::MakeRoomForItem() {
  if (size_ == 0) return;
  char* const buffer = buffer_.get();
  const char* const text = buffer + size_ + room_;
  Flush();
  std::memmove(buffer + room_, text, item_size_);
}

void ListingWriter::Spill() {
  spill_.Clear();
  spill_.Append(std::string_view(buffer_.get() + size_ + room_, item_size_));
  item_size_ = 0;
  item_capacity_ = 0;
}

void ListingWriter::EndSpill() {
  spill_.Clear();
  item_capacity_ = capacity_;
}
