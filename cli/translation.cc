#include "translation.h"

#include <algorithm>
#include <vector>

namespace {

// `values` is a list of strings, each read as a std::string_view.
template <typename Values>
std::string Filled(std::string_view pattern, const Values& values) {
  std::string text;
  std::size_t room = pattern.size();
  for (const auto& value : values) room += std::string_view(value).size();
  text.reserve(room);
  std::size_t next = 0;  // the argument a plain %s takes
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c != '%' || at + 1 == pattern.size()) {
      // Up to the next '%' at once.
      const std::size_t end =
          std::min(pattern.find('%', at + 1), pattern.size());
      text.append(pattern, at, end - at);
      at = end - 1;
      continue;
    }
    if (pattern[at + 1] == '%') {
      text += '%';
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
        index < values.size()) {
      text += std::string_view(values.begin()[index]);
      next = index + 1;
      at = end;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

std::string Format(std::string_view pattern,
                   std::initializer_list<std::string_view> args) {
  return Filled(pattern, args);
}

std::string Format(std::string_view pattern,
                   const std::vector<std::string>& args) {
  return Filled(pattern, args);
}
