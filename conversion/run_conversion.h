// A run of whole lines converted on its own, before the runs in front of it
// are: so that two threads can convert the runs of a large file at once,
// and the listing is still written in order.
//
// What came before matters little. From the run's first line under rule A
// or B on, the rules start afresh, as at any such line; only the questions'
// numbers are not known yet. The question lines before that line add to a
// question begun before the run (its head), which that line then drops or
// writes. So the run is converted into its items, held without their
// numbers, and its head; both are written when the runs before are.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "item_text.h"
#include "listing_writer.h"
#include "rules.h"

class OutputFile;

// The items of a run, gathered and written as a ListingWriter does (the
// conversion's rules take either), but into memory, as the lines of the
// listing with room in front of each question for its number. Numbered
// when the runs before are written, the lines move up over the room left.
class RunListing {
 public:
  RunListing();

  // As ListingWriter's. A question has a start (its number), a title none.
  void StartItem(std::size_t start_size) {
    room_ = start_size == 0 ? 0 : kNumberRoom;
    item_size_ = 0;
    MakeRoom(room_);
  }
  void AppendToItem(std::string_view line, std::size_t from, bool space_first) {
    MakeRoom(line.size() + 1 + kSqueezeSlack);
    item_size_ = AppendSqueezed(text_.get() + size_ + room_, item_size_, line,
                                from, space_first);
  }
  bool ItemHasText() const { return SqueezedHasText(item()); }
  void WriteItem(std::string_view /*start*/) {
    MakeRoom(kListingLineEnd.size());
    char* end = text_.get() + size_ + room_ + item_size_;
    std::memcpy(end, kListingLineEnd.data(), kListingLineEnd.size());
    items_.push_back({item_size_ + kListingLineEnd.size(), room_ != 0});
    size_ += room_ + item_size_ + kListingLineEnd.size();
    item_size_ = 0;
  }

  // Forgets every item, keeping the memory.
  void Clear();
  // The item being gathered.
  std::string_view item() const {
    return std::string_view(text_.get() + size_ + room_, item_size_);
  }
  // Numbers the questions' lines from the one after `number` on, moving
  // the lines up over the room left, and returns where they now lie.
  std::string_view NumberLines(QuestionNumber& number);
  // Room in front of the lines for a line of `size` bytes from before the
  // run, or null when there is not as much.
  char* RoomInFront(std::size_t size) {
    return size <= kFrontRoom ? text_.get() + kFrontRoom - size : nullptr;
  }

 private:
  struct Item {
    std::size_t size;  // with its line end
    bool numbered;     // and so has room in front
  };
  static constexpr std::size_t kNumberRoom = QuestionNumber::kLongestText;
  // For a question begun before the run: written in front of its lines, so
  // that they go out in one block.
  static constexpr std::size_t kFrontRoom = 4096;

  // Makes room for `more` bytes after the item.
  void MakeRoom(std::size_t more) {
    if (size_ + room_ + item_size_ + more > capacity_) Grow(more);
  }
  void Grow(std::size_t more);

  std::unique_ptr<char[]> text_;
  std::size_t capacity_ = 0;
  std::size_t size_ = kFrontRoom;  // up to the item
  std::size_t room_ = 0;           // in front of the item
  std::size_t item_size_ = 0;
  std::vector<Item> items_;
};

class RunConversion {
 public:
  // Converts `run`, a run of whole lines (see line_run.h) that starts at a
  // line start.
  void Convert(std::string_view run);
  // Writes the run's items to `output`, going on from the conversion
  // before it: the last question numbered `number`, and `question` being
  // gathered. Leaves both as the run ends. `listing` writes to `output`
  // too, a question too large to go in front of the run's lines; it is
  // empty before and after.
  void WriteTo(OutputFile& output, ListingWriter& listing,
               QuestionNumber& number, ItemText& question);

 private:
  // The run's first line under rule A or B.
  enum class Opening { kNone, kTitle, kQuestionBoundary };

  std::size_t WriteQuestion(ListingWriter& listing, QuestionNumber& number,
                            const ItemText& question);

  Opening opening_ = Opening::kNone;
  ItemText head_;  // the question lines before the opening
  RunListing items_;
  // Kept from one run to the next with the memory it holds.
  Conversion<RunListing> conversion_{items_};
};
