#include "run_conversion.h"

#include <algorithm>
#include <cstring>

#include "file_system.h"
#include "listing_writer.h"
#include "rules.h"

RunListing::RunListing() { Grow(0); }

void RunListing::Clear() {
  size_ = kFrontRoom;
  room_ = 0;
  item_size_ = 0;
  items_.clear();
}

void RunListing::Grow(std::size_t more) {
  const std::size_t used = size_ + room_ + item_size_;
  const std::size_t capacity =
      std::max({2 * capacity_, used + more, kFrontRoom + kNumberRoom});
  auto text = std::make_unique_for_overwrite<char[]>(capacity);
  if (capacity_ != 0) std::memcpy(text.get(), text_.get(), used);
  text_ = std::move(text);
  capacity_ = capacity;
}

std::string_view RunListing::NumberLines(QuestionNumber& number) {
  char* const lines = text_.get() + kFrontRoom;
  char* to = lines;
  const char* from = lines;
  for (const Item& item : items_) {
    if (item.numbered) {
      const std::string_view start = number.Next();
      std::memcpy(to, start.data(), start.size());
      to += start.size();
      from += kNumberRoom;
    }
    std::memmove(to, from, item.size);
    to += item.size;
    from += item.size;
  }
  return std::string_view(lines, static_cast<std::size_t>(to - lines));
}

void RunConversion::Convert(std::string_view run) {
  opening_ = Opening::kNone;
  head_.Clear();
  items_.Clear();
  conversion_.Restart();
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
    conversion_.TakeLine(found, WholeLine(line));
  });
}

void RunConversion::WriteTo(OutputFile& output, ListingWriter& listing,
                            QuestionNumber& number, ItemText& question) {
  question.Take(head_);
  if (opening_ == Opening::kNone) return;
  // What the opening line does to the question begun before the run; the
  // run's conversion saw it begin no question.
  std::size_t in_front = 0;
  if (opening_ == Opening::kQuestionBoundary && question.HasText()) {
    in_front = WriteQuestion(listing, number, question);
  }
  question.Clear();
  const std::string_view lines = items_.NumberLines(number);
  output.Write(lines.data() - in_front, in_front + lines.size());
  question.Append(items_.item());
}

// In front of the run's lines when it fits there, as it nearly always does;
// else through `listing`, at once. Returns the size put in front.
std::size_t RunConversion::WriteQuestion(ListingWriter& listing,
                                         QuestionNumber& number,
                                         const ItemText& question) {
  const std::string_view start = number.Next();
  if (question.single()) {
    const std::string_view text = question.first();
    const std::size_t size =
        start.size() + text.size() + kListingLineEnd.size();
    if (char* to = items_.RoomInFront(size)) {
      std::memcpy(to, start.data(), start.size());
      std::memcpy(to + start.size(), text.data(), text.size());
      std::memcpy(to + start.size() + text.size(), kListingLineEnd.data(),
                  kListingLineEnd.size());
      return size;
    }
  }
  question.WriteLine(listing, start);
  listing.Flush();
  return 0;
}
