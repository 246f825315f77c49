// The number in front of a question's line of the listing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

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

  // The number of the last question, 0 before the first.
  std::uint64_t value() const {
    std::uint64_t value = 0;
    for (std::size_t digit = first_; digit < kDigitsEnd; ++digit)
      value = value * 10 + static_cast<std::uint64_t>(text_[digit] - '0');
    return value;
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
