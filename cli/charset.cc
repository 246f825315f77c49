#include "charset.h"

#include "charset_table.h"
#include "quoted_name.h"
#include "translation.h"

std::unique_ptr<Charset> Charset::Find(const std::string& name,
                                       std::string* error) {
  // No charset's name holds a control character, though iconv passes over
  // one ("utf-8\n" is UTF-8 to it): refused, and shown quoted, the name
  // keeps the message on one line.
  if (QuotedName(name) != name) {
    *error = Format(_("unknown charset %s"), {QuotedName(name)});
    return nullptr;
  }
  const CharsetEntry* entry = LookUpCharset(name);
  if (entry == nullptr) {
    *error = Format(_("unknown charset \"%s\""), {name});
    return nullptr;
  }
  switch (entry->use) {
    case CharsetEntry::Use::kSingleByte:
    case CharsetEntry::Use::kUtf8: return FindSystemCharset(*entry, error);
    case CharsetEntry::Use::kAsciiNotItself:
      *error = Format(_("charset \"%s\" not supported: its ASCII characters "
                        "are not one byte each"),
                      {name});
      return nullptr;
    case CharsetEntry::Use::kMultiByte:
      *error = Format(_("charset \"%s\" not supported: the conversion works on "
                        "single bytes, and would cut its characters or take "
                        "their bytes for ASCII"),
                      {name});
      return nullptr;
  }
  return nullptr;
}
