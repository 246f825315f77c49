#include "charset.h"

#include "charset_table.h"
#include "quoted_name.h"

std::unique_ptr<Charset> Charset::Find(const std::string& name,
                                       std::string* error) {
  // No charset's name holds a control character, though iconv passes over
  // one ("utf-8\n" is UTF-8 to it): refused, and shown quoted, the name
  // keeps the message on one line.
  if (QuotedName(name) != name) {
    *error = "unknown charset " + QuotedName(name);
    return nullptr;
  }
  const CharsetEntry* entry = LookUpCharset(name);
  if (entry == nullptr) {
    *error = "unknown charset '" + name + "'";
    return nullptr;
  }
  switch (entry->use) {
    case CharsetEntry::Use::kSingleByte:
    case CharsetEntry::Use::kUtf8: return FindSystemCharset(*entry, error);
    case CharsetEntry::Use::kAsciiNotItself:
      *error = "charset '" + name +
               "' not supported: ASCII characters are not single bytes of "
               "their own in it";
      return nullptr;
    case CharsetEntry::Use::kMultiByte:
      *error = "charset '" + name +
               "' not supported: the conversion works on single bytes, and "
               "would cut its characters or take their bytes for ASCII";
      return nullptr;
  }
  return nullptr;
}
