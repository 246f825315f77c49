#include "quoted_name.h"

namespace {

// How many bytes of the control character at `at` there are in `name`: 1
// for C0 and DEL, 2 for C1 in UTF-8 (U+0080 to U+009F, "\xC2\x80" to
// "\xC2\x9F", which a terminal takes as controls: "\xC2\x9B" begins an
// escape sequence); 0 where no control character begins.
std::size_t ControlLength(const std::string& name, std::size_t at) {
  const auto byte = static_cast<unsigned char>(name[at]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  if (byte == 0xC2 && at + 1 < name.size()) {
    const auto next = static_cast<unsigned char>(name[at + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

// A byte of a control character as $'...' writes it.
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
  bool any_control = false;
  for (std::size_t at = 0; at < name.size() && !any_control; ++at)
    any_control = ControlLength(name, at) > 0;
  if (!any_control) return name;
  // Runs of plain bytes in '...', runs of control characters in $'...',
  // one after the other: the shell joins them into one word.
  std::string quoted;
  for (std::size_t at = 0; at < name.size();) {
    const bool control = ControlLength(name, at) > 0;
    quoted += control ? "$'" : "'";
    while (at < name.size()) {
      const std::size_t length = ControlLength(name, at);
      if ((length > 0) != control) break;
      if (control) {
        for (const std::size_t end = at + length; at < end; ++at)
          quoted += Escaped(name[at]);
      } else {
        quoted +=
            name[at] == '\'' ? std::string("'\\''") : std::string(1, name[at]);
        ++at;
      }
    }
    quoted += '\'';
  }
  return quoted;
}
