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
#include <string>
#include <string_view>
#include <vector>

#include "buffer_cache.h"
#include "item_text.h"
#include "listing_writer.h"
#include "rules.h"

class OutputFile;

// The items of a run, gathered and written as a ListingWriter does (the
// conversion's rules take either), but into memory, as the lines of the
// listing with room in front of each question for its number. The room is
// as long as the numbers are expected to be, which is nearly always right:
// the numbers then go into it when the runs before are written, and the
// lines stay where they are. Where the numbers grow a digit, or the guess
// was short, the lines are copied with their numbers instead.
class RunListing {
 public:
  RunListing();

  // As ListingWriter's. A question has a start (its number), a title none.
  void StartItem(std::size_t start_size) {
    room_ = start_size == 0 ? 0 : number_size_;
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

  // Forgets every item, keeping the memory; the questions from here on get
  // room for a number of `number_size` (see QuestionNumber::NextSize).
  void Clear(std::size_t number_size);
  // The item being gathered.
  std::string_view item() const {
    return std::string_view(text_.get() + size_ + room_, item_size_);
  }
  // Numbers the questions' lines from the one after `number` on, and
  // returns them with the `in_front` bytes put in front of them (see
  // RoomInFront).
  std::string_view NumberLines(QuestionNumber& number, std::size_t in_front);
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
  // For a question begun before the run: written in front of its lines, so
  // that they go out in one block.
  static constexpr std::size_t kFrontRoom = 4096;

  // Makes room for `more` bytes after the item.
  void MakeRoom(std::size_t more) {
    if (size_ + room_ + item_size_ + more > capacity_) Grow(more);
  }
  void Grow(std::size_t more);
  // Numbers the lines where they are, when each number fills its room.
  bool NumberInPlace(QuestionNumber& number);
  // Copies the lines, numbered, and the bytes in front into copy_.
  std::string_view NumberedCopy(QuestionNumber& number, std::size_t in_front);

  CachedBuffer text_;
  std::size_t capacity_ = 0;
  std::size_t size_ = kFrontRoom;  // up to the item
  std::size_t room_ = 0;           // in front of the item
  std::size_t item_size_ = 0;
  std::size_t number_size_ = 0;  // of the room in front of a question
  std::vector<Item> items_;
  std::string copy_;  // the lines numbered, when they did not fit in place
};

class RunConversion {
 public:
  // Converts `run`, a run of whole lines (see line_run.h) that starts at a
  // line start, expecting its questions' numbers to be of `number_size`
  // (as QuestionNumber::NextSize gives it).
  void Convert(std::string_view run, std::size_t number_size);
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
