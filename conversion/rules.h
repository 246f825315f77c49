// The rules that turn the lines of a test file into its listing, applied
// line by line (see converter.h for what they say).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "item_text.h"
#include "line_reader.h"
#include "line_run.h"
#include "listing_writer.h"
#include "markers.h"

// The number of the last question, as the decimal text that starts its
// line ("12. "), counted up in place rather than formatted anew each time.
class QuestionNumber {
 public:
  // The most that Next() can return: room for more questions than any file
  // can hold, so that the number never wraps.
  static constexpr std::size_t kLongestText = 26;

  QuestionNumber() {
    std::fill(std::begin(text_), std::end(text_), '0');
    text_[kDigitsEnd] = '.';
    text_[kDigitsEnd + 1] = ' ';
  }

  // Adds one and returns the new number's text.
  std::string_view Next() {
    std::size_t digit = kDigitsEnd - 1;
    while (text_[digit] == '9') text_[digit--] = '0';
    ++text_[digit];
    first_ = std::min(first_, digit);
    return std::string_view(text_ + first_, kDigitsEnd + 2 - first_);
  }

  // The size of the text that Next() will return: one more digit when
  // every digit now is a 9.
  std::size_t NextSize() const {
    const std::size_t size = kDigitsEnd + 2 - first_;
    for (std::size_t digit = first_; digit < kDigitsEnd; ++digit) {
      if (text_[digit] != '9') return size;
    }
    return size + 1;
  }

 private:
  static constexpr std::size_t kDigitsEnd = kLongestText - 2;  // ". " after
  char text_[kLongestText];         // zeros before the first digit
  std::size_t first_ = kDigitsEnd;  // the first digit of the number
};

enum class Rule { kNone, kTitle, kQuestionBoundary, kQuestionLine };

// A line is handled by the first rule whose marker it holds.
inline Rule RuleFor(const Markers& found) {
  if (found.title) return Rule::kTitle;
  if (found.question || found.end) return Rule::kQuestionBoundary;
  if (found.question_line) return Rule::kQuestionLine;
  return Rule::kNone;
}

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
// under is known only at its end. Meanwhile its markers are noted and what
// a rule could copy is kept, squeezed: the bytes from kTitleTextStart to
// kQuestionLineTextStart as they are, and the rest from there on. A title
// is both; a question line is the rest.
class LongLine {
 public:
  void Add(std::string_view piece) {
    markers_.Add(piece);
    const std::size_t at = size_;
    size_ += piece.size();
    if (at < kQuestionLineTextStart && size_ > kTitleTextStart) {
      const std::size_t from = std::max(at, kTitleTextStart);
      const std::size_t to = std::min(size_, kQuestionLineTextStart);
      head_.append(piece.substr(from - at, to - from));
    }
    if (size_ > kQuestionLineTextStart) {
      rest_.Append(piece.substr(std::max(at, kQuestionLineTextStart) - at));
    }
  }
  const Markers& found() const { return markers_.found(); }

  void AddTitleTo(ListingWriter& listing) {
    listing.AppendToItem(head_, 0, false);
    listing.TakeIntoItem(rest_);
  }
  void AddQuestionLineTo(ListingWriter& listing) {
    listing.AppendToItem({}, 0, true);
    listing.TakeIntoItem(rest_);
  }

  // Done with the line: ready for the next.
  void Clear() {
    markers_ = MarkerScan();
    size_ = 0;
    head_.clear();
    rest_.Clear();
  }

 private:
  MarkerScan markers_;
  std::size_t size_ = 0;
  std::string head_;
  ItemText rest_;
};

// The item is squeezed as it is gathered, not when it is written: the
// result is the same, since squeezing a text in parts and then the joins
// equals squeezing it whole, and a question of a million lines of spaces
// then holds one space, not a million.
class Conversion {
 public:
  explicit Conversion(ListingWriter& listing) : listing_(listing) {
    StartQuestion();
  }

  // A run is whole lines, but for a line longer than the buffer: its
  // pieces come first alone, and its end starts the next run. A line
  // without a marker falls under no rule, so only the lines with one are
  // taken.
  void TakeRun(const LineReader::Run& lines) {
    std::string_view run = lines.bytes;
    if (in_long_line_) {
      const std::size_t end = FirstLineEnd(run);
      if (end == run.size()) {
        TakeLongLinePiece(run, lines.ends_line);
        return;
      }
      TakeLongLinePiece(run.substr(0, end), true);
      run.remove_prefix(LineStartAfter(run, end));
    } else if (!lines.ends_line) {
      TakeLongLinePiece(run, false);
      return;
    }
    ForEachMarkedLine(run, [this](std::string_view line, const Markers& found) {
      TakeLine(found, WholeLine(line));
    });
  }

  // The rules, for a line whole or in pieces alike.
  template <typename Line>
  void TakeLine(const Markers& found, Line&& line) {
    switch (RuleFor(found)) {
      case Rule::kTitle:
        // Rule A. A question still being gathered is dropped.
        listing_.StartItem(0);
        line.AddTitleTo(listing_);
        if (listing_.ItemHasText()) listing_.WriteItem({});
        StartQuestion();
        break;
      case Rule::kQuestionBoundary:
        // Rule B. The item is squeezed already (see above).
        if (listing_.ItemHasText()) listing_.WriteItem(question_number_.Next());
        StartQuestion();
        break;
      case Rule::kQuestionLine:
        // Rule C. The space in front is squeezed with the text's own.
        line.AddQuestionLineTo(listing_);
        break;
      case Rule::kNone: break;
    }
  }

 private:
  void StartQuestion() { listing_.StartItem(question_number_.NextSize()); }

  void TakeLongLinePiece(std::string_view bytes, bool ends_line) {
    in_long_line_ = true;
    long_line_.Add(bytes);
    if (!ends_line) return;
    in_long_line_ = false;
    TakeLine(long_line_.found(), long_line_);
    long_line_.Clear();
  }

  ListingWriter& listing_;
  QuestionNumber question_number_;
  bool in_long_line_ = false;
  LongLine long_line_;
};
