// Buffered writing of the listing: each line followed by CR LF.
//
// The item being gathered (a title, or a question line by line) is made
// in the buffer itself, right after the whole lines and squeezed as it
// grows, with room kept in front of it for its line start ("12. "). Writing
// it then costs the line start and the CR LF, and dropping it costs
// nothing: the text of the listing is copied once, from the input into the
// buffer, and from there goes to the output file. An item too large for
// the buffer moves into an ItemText and goes on there.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "buffer_cache.h"
#include "item_text.h"
#include "rules.h"
#include "squeeze.h"
#include "squeezing_copy.h"

class OutputFile;

// What ends each line of the listing.
constexpr std::string_view kListingLineEnd = "\r\n";

class ListingWriter {
 public:
  explicit ListingWriter(OutputFile& output,
                         std::size_t buffer_size = kDefaultBufferSize);

  // Drops the item being gathered, if any, and begins an empty one whose
  // line start will be `start_size` bytes long.
  void StartItem(std::size_t start_size) {
    room_ = start_size;
    item_size_ = 0;
    if (spilled()) EndSpill();
  }
  // Appends `line` from index `from` on to the item (nothing when it is
  // shorter), after a space when `space_first`, keeping the item free of
  // two spaces in a row.
  void AppendToItem(std::string_view line, std::size_t from, bool space_first) {
    if (from > line.size()) from = line.size();
    const std::size_t most = line.size() - from + 1 + kSqueezeSlack;
    if (!ItemFits(most)) {  // or spilled
      if (spilled()) {
        AppendToSpill(line, from, space_first);
      } else {
        AppendToLargeItem(line, from, space_first);
      }
      return;
    }
    item_size_ = AppendSqueezed(buffer_.get() + size_ + room_, item_size_, line,
                                from, space_first);
  }
  // True when the item holds a character other than the space.
  bool ItemHasText() const {
    if (spilled()) return spill_.HasText();
    return SqueezedHasText(
        std::string_view(buffer_.get() + size_ + room_, item_size_));
  }
  // Writes the item as a line after `start`, which is `start_size` bytes
  // long (see StartItem), and begins an empty item like it.
  void WriteItem(std::string_view start) {
    if (!ItemFits(kListingLineEnd.size())) {  // or spilled
      WriteLargeItem(start);
      return;
    }
    if (!start.empty()) std::memcpy(buffer_.get() + size_, start.data(), room_);
    size_ += room_ + item_size_;
    PutLineEnd();
    item_size_ = 0;
  }
  // Appends another text to the item, as ItemText::Take does.
  void TakeIntoItem(ItemText& text);

  // Hands all the whole lines to the output file.
  void Flush();

 private:
  // Whether `more` bytes fit in the buffer after the item; never when the
  // item is spilled, which leads every item operation to its slow path.
  bool ItemFits(std::size_t more) const {
    return size_ + room_ + item_size_ + more <= item_capacity_;
  }
  bool spilled() const { return item_capacity_ == 0; }
  void PutLineEnd() {
    std::memcpy(buffer_.get() + size_, kListingLineEnd.data(),
                kListingLineEnd.size());
    size_ += kListingLineEnd.size();
  }

  // A line in parts, for an item held in pieces: each part, then its end.
  void WritePart(std::string_view bytes) { Append(bytes); }
  void EndLine();
  void Append(std::string_view bytes);
  void AppendToLargeItem(std::string_view line, std::size_t from,
                         bool space_first);
  // The whole line, as in the buffer: a short text is read in one block
  // with the bytes before it.
  void AppendToSpill(std::string_view line, std::size_t from,
                     bool space_first) {
    if (space_first) {
      spill_.AppendLineFrom(line, from);
    } else {
      spill_.AppendFrom(line, from);
    }
  }
  void WriteLargeItem(std::string_view start);
  void MakeRoomForItem();
  void Spill();
  void EndSpill();

  OutputFile& output_;
  std::size_t capacity_;
  CachedBuffer buffer_;   // not zeroed: a small listing fills little
  std::size_t size_ = 0;  // whole lines, from the buffer's start
  // The item being gathered: its text lies at size_ + room_, item_size_
  // bytes; or, when spilled(), in spill_ and nothing of it in the buffer.
  std::size_t room_ = 0;
  std::size_t item_size_ = 0;
  std::size_t item_capacity_;  // capacity_, or 0 when spilled
  ItemText spill_;
};
