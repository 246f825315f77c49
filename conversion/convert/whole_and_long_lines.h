// The two kinds of line that the rules take (rules.h): a line whole, or a
// line longer than the buffer gathered from its pieces. Both give the
// rules the same things: the text from kTitleTextStart and from
// kQuestionLineTextStart, added to the item being gathered.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "item_text.h"
#include "listing_writer.h"
#include "markers.h"

// A line that the reader handed over whole: the usual case.
class WholeLine {
 public:
  explicit WholeLine(std::string_view line) : line_(line) {}

  void AddTitleTo(ListingWriter& listing) const {
    listing.AppendToItem(line_, kTitleTextStart, false);
  }
  void AddQuestionLineTo(ListingWriter& listing) const {
    listing.AppendToItem(line_, kQuestionLineTextStart, true);
  }

 private:
  std::string_view line_;
};

// A line longer than the buffer, which comes in pieces: which rule it falls
// under is known only at its end (its markers are noted by the reader,
// test_file_reader.h). Meanwhile what a rule could copy is kept, squeezed: the
// bytes from kTitleTextStart to kQuestionLineTextStart as they are, and the
// rest from there on. A title is both; a question line is the rest.
class LongLine {
 public:
  void Add(std::string_view piece) {
    const std::size_t at = size_;
    size_ += piece.size();
    if (at < kQuestionLineTextStart && size_ > kTitleTextStart) {
      const std::size_t from = std::max(at, kTitleTextStart);
      const std::size_t to = std::min(size_, kQuestionLineTextStart);
      title_only_.append(piece.substr(from - at, to - from));
    }
    if (size_ > kQuestionLineTextStart) {
      rest_.Append(piece.substr(std::max(at, kQuestionLineTextStart) - at));
    }
  }

  void AddTitleTo(ListingWriter& listing) {
    listing.AppendToItem(title_only_, 0, false);
    listing.TakeIntoItem(rest_);
  }
  void AddQuestionLineTo(ListingWriter& listing) {
    listing.AppendToItem({}, 0, true);
    listing.TakeIntoItem(rest_);
  }

  // Done with the line: ready for the next.
  void Clear() {
    size_ = 0;
    title_only_.clear();
    rest_.Clear();
  }

 private:
  std::size_t size_ = 0;
  std::string title_only_;
  ItemText rest_;
};
