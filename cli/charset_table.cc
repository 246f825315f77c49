/*
 * Resolves a charset name to its entry in one fixed table. LookUpCharset walks CharsetTable in
 * order and returns the first entry that Names accepts, by its main name, an alias or its code
 * page number. Refused charsets are entries as well, so a caller can tell them from unknown names
 * by their `use`. The table is built once and never changed, so pointers to its entries stay good.
 */
#include "charset_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

using Use = CharsetEntry::Use;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of `b` as `a` has,
  // and would run past the end of a shorter `b`.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, which a plain char from 0x80
           // up may be.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool Names(const CharsetEntry& entry, std::string_view name) {
  if (SameIgnoringCase(entry.name, name)) return true;
  std::string_view aliases = entry.aliases;
  // For "ibm866 866" the first pass compares "ibm866" and drops 7 characters; the second finds no
  // space, so both bounds are capped at 3 and the list ends empty. Aliases must be one space
  // apart: a doubled space would make an empty alias, which an empty name matches.
  while (!aliases.empty()) {
    const std::size_t end = std::min(aliases.find(' '), aliases.size());
    if (SameIgnoringCase(aliases.substr(0, end), name)) return true;
    aliases.remove_prefix(std::min(end + 1, aliases.size()));
  }
  unsigned code_page = 0;
  const auto [end, failure] =
      std::from_chars(name.data(), name.data() + name.size(), code_page);
  // The number must fill the whole name: "1251x" parses as 1251 but stops before the "x". An empty
  // name, a sign or an overflow fails in from_chars.
  return entry.code_page != 0 && failure == std::errc() &&
         end == name.data() + name.size() && code_page == entry.code_page;
}

}  // namespace

const std::vector<CharsetEntry>& CharsetTable() {
  static const std::vector<CharsetEntry> kTable = {
      {"utf-8", "utf8", "UTF-8", 65001, Use::kUtf8, false},
      {"windows-1251", "cp1251", "CP1251", 1251, Use::kSingleByte, false},
      {"koi8-u", "", "KOI8-U", 21866, Use::kSingleByte, false},
      {"cp866", "ibm866 866", "CP866", 866, Use::kSingleByte, false},
      {"iso-8859-5", "iso8859-5 iso_8859-5 cyrillic", "ISO-8859-5", 28595,
       Use::kSingleByte, true},
      {"koi8-r", "", "KOI8-R", 20866, Use::kSingleByte, false},
      {"us-ascii", "ascii ansi_x3.4-1968 iso646-us us", "ANSI_X3.4-1968", 20127,
       Use::kSingleByte, false},
      {"iso-8859-1", "latin1 l1 iso8859-1 iso_8859-1", "ISO-8859-1", 28591,
       Use::kSingleByte, true},
      {"iso-8859-2", "latin2 l2 iso8859-2 iso_8859-2", "ISO-8859-2", 28592,
       Use::kSingleByte, true},
      {"iso-8859-15", "latin9 latin-9 iso8859-15 iso_8859-15", "ISO-8859-15",
       28605, Use::kSingleByte, true},
      {"windows-1250", "cp1250", "CP1250", 1250, Use::kSingleByte, false},
      {"windows-1252", "cp1252", "CP1252", 1252, Use::kSingleByte, false},
      {"windows-1253", "cp1253", "CP1253", 1253, Use::kSingleByte, false},
      {"windows-1254", "cp1254", "CP1254", 1254, Use::kSingleByte, false},
      {"windows-1256", "cp1256", "CP1256", 1256, Use::kSingleByte, false},
      {"windows-1257", "cp1257", "CP1257", 1257, Use::kSingleByte, false},
      {"cp437", "ibm437 437", "CP437", 437, Use::kSingleByte, false},
      {"cp850", "ibm850 850", "CP850", 850, Use::kSingleByte, false},
      // Refused. Their code pages are given so that "932" is refused as
      // "cp932" is.
      {"utf-16", "utf-16le utf-16be utf16 ucs-2 ucs-2le ucs-2be", "", 1200,
       Use::kAsciiNotItself, false},
      {"utf-32", "utf-32le utf-32be utf32 ucs-4 ucs-4le ucs-4be", "", 12000,
       Use::kAsciiNotItself, false},
      {"utf-7", "utf7", "", 65000, Use::kAsciiNotItself, false},
      {"cp037", "ibm037 ebcdic-cp-us", "", 37, Use::kAsciiNotItself, false},
      {"cp500", "ibm500 ebcdic-cp-be", "", 500, Use::kAsciiNotItself, false},
      {"shift_jis", "shift-jis sjis cp932 windows-31j ms_kanji", "", 932,
       Use::kMultiByte, false},
      {"euc-jp", "eucjp", "", 20932, Use::kMultiByte, false},
      {"iso-2022-jp", "csiso2022jp", "", 50220, Use::kAsciiNotItself, false},
      {"gbk", "cp936 gb2312", "", 936, Use::kMultiByte, false},
      {"gb18030", "", "", 54936, Use::kMultiByte, false},
      {"big5", "cp950 big5-hkscs", "", 950, Use::kMultiByte, false},
      {"euc-kr", "cp949 uhc ks_c_5601-1987", "", 949, Use::kMultiByte, false},
  };
  return kTable;
}

const CharsetEntry* LookUpCharset(std::string_view name) {
  // Bound by reference, so that the address returned is the table's own element and not that of a
  // loop copy.
  for (const CharsetEntry& entry : CharsetTable())
    if (Names(entry, name)) return &entry;
  return nullptr;
}
