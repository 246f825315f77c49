/*
 * Converts a run of lines ahead of its turn, then joins it to what came before. Convert sends
 * question lines in front of the first title or boundary line to head_, and the lines from that
 * one on through conversion_ into items_. WriteTo must follow Convert, and be called in the order
 * of the runs, since it takes the running number and open question from the run before and leaves
 * them for the next.
 */
#include "run_conversion.h"

#include <algorithm>
#include <cstring>

#include "file_system.h"
#include "listing_writer.h"
#include "rules.h"

RunListing::RunListing() { Grow(0); }

void RunListing::Clear(std::size_t number_size) {
  size_ = kFrontRoom;
  room_ = 0;
  item_size_ = 0;
  number_size_ = number_size;
  items_.clear();
}

// The constructor's call has no old buffer to copy. Later calls keep the front room, the lines and
// the item being gathered, and at least double the capacity, so that appending stays cheap.
void RunListing::Grow(std::size_t more) {
  const std::size_t used = size_ + room_ + item_size_;
  const std::size_t capacity = std::max(
      {2 * capacity_, used + more, kFrontRoom + QuestionNumber::kLongestText});
  CachedBuffer text = TakeBuffer(capacity);
  if (capacity_ != 0) std::memcpy(text.get(), text_.get(), used);
  text_ = std::move(text);
  capacity_ = capacity;
}

std::string_view RunListing::NumberLines(QuestionNumber& number,
                                         std::size_t in_front) {
  if (!NumberInPlace(number)) return NumberedCopy(number, in_front);
  // The view stops at size_, so an item still being gathered is left out; WriteTo takes that one
  // through item().
  return std::string_view(text_.get() + kFrontRoom - in_front,
                          in_front + size_ - kFrontRoom);
}

bool RunListing::NumberInPlace(QuestionNumber& number) {
  const QuestionNumber before = number;
  char* at = text_.get() + kFrontRoom;
  for (const Item& item : items_) {
    if (item.numbered) {
      const std::string_view start = number.Next();
      if (start.size() != number_size_) {
        // Put back so that NumberedCopy counts from the same start. With room for 3 bytes, "9. "
        // fits but "10. " does not; numbers already written in place do no harm, as the copy skips
        // every room.
        number = before;
        return false;
      }
      std::memcpy(at, start.data(), start.size());
      at += start.size();
    }
    at += item.size;
  }
  return true;
}

std::string_view RunListing::NumberedCopy(QuestionNumber& number,
                                          std::size_t in_front) {
  const char* from = text_.get() + kFrontRoom;
  copy_.assign(from - in_front, in_front);
  for (const Item& item : items_) {
    if (item.numbered) {
      copy_ += number.Next();
      from += number_size_;
    }
    copy_.append(from, item.size);
    from += item.size;
  }
  return copy_;
}

void RunConversion::Convert(std::string_view run, std::size_t number_size) {
  opening_ = Opening::kNone;
  head_.Clear();
  items_.Clear(number_size);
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
  // With no opening the whole run only added to the question, and there is nothing to write.
  if (opening_ == Opening::kNone) return;
  // What the opening line does to the question begun before the run; the
  // run's conversion saw it begin no question.
  std::size_t in_front = 0;
  // A title drops the older question instead. The older question takes its number here, before
  // NumberLines counts on from it.
  if (opening_ == Opening::kQuestionBoundary && question.HasText()) {
    in_front = WriteQuestion(listing, number, question);
  }
  question.Clear();
  const std::string_view lines = items_.NumberLines(number, in_front);
  output.Write(lines.data(), lines.size());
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
    // Ends exactly where the lines begin: "7. ", 13 bytes of text and the line end make 18 bytes,
    // put at 4096 - 18 = 4078.
    if (char* to = items_.RoomInFront(size)) {
      std::memcpy(to, start.data(), start.size());
      std::memcpy(to + start.size(), text.data(), text.size());
      std::memcpy(to + start.size() + text.size(), kListingLineEnd.data(),
                  kListingLineEnd.size());
      return size;
    }
  }
  question.WriteLine(listing, start);
  // WriteTo writes the run's lines straight to the output next, so the question must have left
  // `listing` by then.
  listing.Flush();
  return 0;
}
