#include "quoted_name.h"

#include <algorithm>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A control character as $'...' writes it.
std::string Escaped(unsigned char c) {
  switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    default:
      return {'\\', static_cast<char>('0' + (c >> 6)),
              static_cast<char>('0' + ((c >> 3) & 7)),
              static_cast<char>('0' + (c & 7))};
  }
}

}  // namespace

std::string QuotedName(const std::string& name) {
  if (std::none_of(name.begin(), name.end(), IsControl)) return name;
  // Runs of plain bytes in '...', runs of control characters in $'...',
  // one after the other: the shell joins them into one word.
  std::string quoted;
  for (std::size_t at = 0; at < name.size();) {
    const bool control = IsControl(name[at]);
    quoted += control ? "$'" : "'";
    for (; at < name.size() && IsControl(name[at]) == control; ++at) {
      if (control) {
        quoted += Escaped(name[at]);
      } else {
        quoted +=
            name[at] == '\'' ? std::string("'\\''") : std::string(1, name[at]);
      }
    }
    quoted += '\'';
  }
  return quoted;
}
