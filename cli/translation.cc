/*
 * Parses a pattern once into literals_, the text with its placeholders cut out, and a list of
 * offsets in it where arguments go. FilledSize and WriteFilled then walk that list, so filling
 * only copies bytes and never looks for a '%' again. Format does both steps for a single use.
 */
#include "translation.h"

#include <algorithm>
#include <cstring>
#include <vector>

FormatPattern::FormatPattern(std::string_view pattern, std::size_t arg_count,
                             std::string_view before, std::string_view after) {
  // An upper bound, since parsing never makes the pattern longer.
  literals_.reserve(before.size() + pattern.size() + after.size());
  literals_ += before;
  std::size_t next = 0;  // the argument a plain %s takes
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c != '%' || at + 1 == pattern.size()) {
      // Up to the next '%' at once.
      const std::size_t end =
          std::min(pattern.find('%', at + 1), pattern.size());
      literals_.append(pattern, at, end - at);
      // The loop's ++at then lands on the next '%', or on the pattern's end.
      at = end - 1;
      continue;
    }
    if (pattern[at + 1] == '%') {
      literals_ += '%';
      ++at;
      continue;
    }
    // %s or %d, or %N$s or %N$d with N from 1.
    std::size_t end = at + 1, index = next;
    if (pattern[end] >= '1' && pattern[end] <= '9') {
      std::size_t number = 0;
      while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9')
        number = number * 10 + (pattern[end++] - '0');
      if (end < pattern.size() && pattern[end] == '$') {
        ++end;
        index = number - 1;
      } else {
        end = pattern.size();  // not a placeholder: kept below
      }
    }
    if (end < pattern.size() && (pattern[end] == 's' || pattern[end] == 'd') &&
        index < arg_count) {
      // With no `before`, "%s: %s" leaves ": " in literals_ and the placeholders {0, 0} and {2,
      // 1}.
      placeholders_.push_back({literals_.size(), index});
      // A plain %s goes on from the last placeholder, numbered or not: after "%2$s" it takes the
      // third argument.
      next = index + 1;
      at = end;
    } else {
      // Keeps just the '%'; the next round copies what follows as ordinary text, so "%3$s" with
      // two arguments comes out whole.
      literals_ += c;
    }
  }
  literals_ += after;
}

std::size_t FormatPattern::FilledSize(
    std::span<const std::string_view> args) const {
  std::size_t size = literals_.size();
  for (const Placeholder& placeholder : placeholders_)
    size += args[placeholder.arg].size();
  return size;
}

// `to` needs FilledSize bytes for these same args; no terminating null is written.
char* FormatPattern::WriteFilled(std::span<const std::string_view> args,
                                 char* to) const {
  const auto write = [&to](const char* bytes, std::size_t size) {
    std::memcpy(to, bytes, size);
    to += size;
  };
  const char* const literals = literals_.data();
  std::size_t from = 0;  // the literals up to it are written
  for (const Placeholder& placeholder : placeholders_) {
    write(literals + from, placeholder.at - from);
    write(args[placeholder.arg].data(), args[placeholder.arg].size());
    from = placeholder.at;
  }
  write(literals + from, literals_.size() - from);
  return to;
}

namespace {

std::string Filled(const FormatPattern& pattern,
                   std::span<const std::string_view> args) {
  std::string text(pattern.FilledSize(args), '\0');
  pattern.WriteFilled(args, text.data());
  return text;
}

}  // namespace

std::string Format(std::string_view pattern,
                   std::initializer_list<std::string_view> args) {
  return Filled(FormatPattern(pattern, args.size()),
                std::span(args.begin(), args.size()));
}

std::string Format(std::string_view pattern,
                   const std::vector<std::string>& args) {
  // The views borrow the strings of `args`, which outlive this call.
  const std::vector<std::string_view> views(args.begin(), args.end());
  return Filled(FormatPattern(pattern, args.size()), views);
}
