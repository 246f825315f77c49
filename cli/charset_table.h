// The charsets that -e takes, by name, the same on every system: each with
// the name iconv knows it by and its Windows code page, and the ones it
// refuses with the reason.
//
// The conversion rules find their markers byte by byte, cut lines at fixed
// byte positions and add ASCII bytes of their own, so a listing can be
// decoded only from a charset where every byte that looks like ASCII is
// that character by itself, and no character is cut by the rules: a
// single-byte charset with ASCII in its lower half, or UTF-8, whose
// characters beyond ASCII are all bytes from 0x80 up (a cut one becomes
// U+FFFD). Shift_JIS, GBK and Big5 have trail bytes that look like ASCII,
// and EUC's pairs would be cut into other characters without a word: every
// charset of more than one byte a character but UTF-8 is refused.
#pragma once

#include <string_view>
#include <vector>

struct CharsetEntry {
  enum class Use {
    kSingleByte,  // one byte a character, ASCII below 0x80
    kUtf8,
    kAsciiNotItself,  // UTF-16, UTF-32, UTF-7, EBCDIC: refused
    kMultiByte,       // characters of more bytes, not UTF-8: refused
  };

  const char* name;     // the one completion offers
  const char* aliases;  // other names, separated by spaces
  const char* iconv;    // the name glibc's iconv knows it by
  unsigned code_page;   // Windows'; 0 when it has none
  Use use;
  // Bytes 0x80 to 0x9F are the C1 control characters (ISO 8859); in the
  // others a byte that Windows decodes into one is a byte the charset does
  // not define, and becomes U+FFFD, as iconv has it.
  bool c1_controls;
};

// The entry that `name` names, in any letter case: its name, an alias, or
// the number of its Windows code page ("1251"); nullptr for a name the
// table does not hold.
const CharsetEntry* LookUpCharset(std::string_view name);

// Every entry, in the order completion offers them.
const std::vector<CharsetEntry>& CharsetTable();
