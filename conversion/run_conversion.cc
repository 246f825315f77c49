#include "run_conversion.h"

#include <algorithm>
#include <cstring>

#include "listing_writer.h"
#include "rules.h"

void RunListing::Clear() {
  size_ = 0;
  item_size_ = 0;
  items_.clear();
}

void RunListing::Grow(std::size_t more) {
  const std::size_t used = size_ + item_size_;
  const std::size_t capacity = std::max(2 * capacity_, used + more);
  auto text = std::make_unique_for_overwrite<char[]>(capacity);
  if (used != 0) std::memcpy(text.get(), text_.get(), used);
  text_ = std::move(text);
  capacity_ = capacity;
}

void RunConversion::Convert(std::string_view run) {
  opening_ = Opening::kNone;
  head_.Clear();
  items_.Clear();
  Conversion<RunListing> conversion(items_);
  ForEachMarkedLine(run, [&](std::string_view line, const Markers& found) {
    if (opening_ == Opening::kNone) {
      switch (RuleFor(found)) {
        case Rule::kTitle: opening_ = Opening::kTitle; break;
        case Rule::kQuestionBoundary:
          opening_ = Opening::kQuestionBoundary;
          break;
        case Rule::kQuestionLine:
          head_.AppendLineFrom(line, kQuestionLineTextStart);
          return;
        case Rule::kNone: return;
      }
    }
    conversion.TakeLine(found, WholeLine(line));
  });
}

void RunConversion::WriteTo(ListingWriter& listing, QuestionNumber& number,
                            ItemText& question) {
  question.Take(head_);
  if (opening_ == Opening::kNone) return;
  // What the opening line does to the question begun before the run; the
  // run's conversion saw it begin no question.
  if (opening_ == Opening::kQuestionBoundary && question.HasText()) {
    question.WriteLine(listing, number.Next());
  }
  question.Clear();
  items_.ForEachItem([&](std::string_view text, bool numbered) {
    listing.WriteLine(numbered ? number.Next() : std::string_view(), text);
  });
  question.Append(items_.item());
}
