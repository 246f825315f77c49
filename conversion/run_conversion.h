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
#include <memory>
#include <string_view>
#include <vector>

#include "item_text.h"

class ListingWriter;
class QuestionNumber;

// The items of a run, gathered and written as a ListingWriter does (the
// conversion's rules take either), but into memory and without numbers.
class RunListing {
 public:
  // As ListingWriter's.
  void StartItem(std::size_t /*start_size*/) { item_size_ = 0; }
  void AppendToItem(std::string_view line, std::size_t from, bool space_first) {
    MakeRoom(line.size() + 1 + kSqueezeSlack);
    item_size_ = AppendSqueezed(text_.get() + size_, item_size_, line, from,
                                space_first);
  }
  bool ItemHasText() const { return SqueezedHasText(item()); }
  // A numbered item has a `start`, a title none.
  void WriteItem(std::string_view start) {
    items_.push_back({item_size_, !start.empty()});
    size_ += item_size_;
    item_size_ = 0;
  }

  // Forgets every item, keeping the memory.
  void Clear();
  // Calls write(text, numbered) for each item written, in order.
  template <typename Write>
  void ForEachItem(Write&& write) const {
    const char* text = text_.get();
    for (const Item& item : items_) {
      write(std::string_view(text, item.size), item.numbered);
      text += item.size;
    }
  }
  // The item being gathered.
  std::string_view item() const {
    return std::string_view(text_.get() + size_, item_size_);
  }

 private:
  struct Item {
    std::size_t size;
    bool numbered;
  };
  // Makes room for `more` bytes after the item.
  void MakeRoom(std::size_t more) {
    if (size_ + item_size_ + more > capacity_) Grow(more);
  }
  void Grow(std::size_t more);

  std::unique_ptr<char[]> text_;  // the items' texts, back to back
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;  // of the items written
  std::size_t item_size_ = 0;
  std::vector<Item> items_;
};

class RunConversion {
 public:
  // Converts `run`, a run of whole lines (see line_run.h) that starts at a
  // line start.
  void Convert(std::string_view run);
  // Writes the run's items to `listing`, going on from the conversion
  // before it: the last question numbered `number`, and `question` being
  // gathered. Leaves both as the run ends.
  void WriteTo(ListingWriter& listing, QuestionNumber& number,
               ItemText& question);

 private:
  // The run's first line under rule A or B.
  enum class Opening { kNone, kTitle, kQuestionBoundary };

  Opening opening_ = Opening::kNone;
  ItemText head_;  // the question lines before the opening
  RunListing items_;
};
