#include "mo_catalog.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;

// The 32-bit little-endian number at `at`, or nullopt past the end.
std::optional<std::uint32_t> Number(std::string_view bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Entry `index` of the table of (length, offset) pairs at `table`: the
// text it points to, with its NUL after it inside `bytes`.
std::optional<std::string_view> Text(std::string_view bytes,
                                     std::uint32_t table, std::uint32_t index) {
  const std::size_t entry = table + std::size_t{8} * index;
  const std::optional<std::uint32_t> length = Number(bytes, entry);
  const std::optional<std::uint32_t> offset = Number(bytes, entry + 4);
  if (!length || !offset || *offset >= bytes.size() ||
      bytes.size() - *offset <= *length || bytes[*offset + *length] != '\0')
    return std::nullopt;
  return bytes.substr(*offset, *length);
}

}  // namespace

std::optional<MoCatalog> MoCatalog::Read(std::string_view bytes) {
  const std::optional<std::uint32_t> magic = Number(bytes, 0);
  const std::optional<std::uint32_t> revision = Number(bytes, 4);
  const std::optional<std::uint32_t> count = Number(bytes, 8);
  const std::optional<std::uint32_t> originals = Number(bytes, 12);
  const std::optional<std::uint32_t> translations = Number(bytes, 16);
  if (magic != kMagic || !revision || (*revision >> 16) != 0 || !count ||
      !originals || !translations)
    return std::nullopt;
  MoCatalog catalog;
  std::string_view header;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::string_view> original = Text(bytes, *originals, i);
    const std::optional<std::string_view> translation =
        Text(bytes, *translations, i);
    if (!original || !translation) return std::nullopt;
    // A plural pair is "one\0many": it is found by "one".
    const std::string_view key = original->substr(0, original->find('\0'));
    if (key.empty())
      header = *translation;
    else
      catalog.translations_.emplace(key, *translation);
  }
  if (header.find("charset=UTF-8") == std::string_view::npos)
    return std::nullopt;
  if (std::optional<PluralRule> rule = PluralRule::FromHeader(header))
    catalog.plural_rule_ = *rule;
  return catalog;
}

const char* MoCatalog::Find(const char* text) const {
  const auto found = translations_.find(text);
  if (found == translations_.end() || found->second.empty()) return nullptr;
  return found->second.data();
}

const char* MoCatalog::FindPlural(const char* one, unsigned long n) const {
  const auto found = translations_.find(one);
  if (found == translations_.end()) return nullptr;
  std::string_view forms = found->second;
  for (unsigned long form = plural_rule_.FormFor(n); form > 0; --form) {
    const std::size_t end = forms.find('\0');
    if (end == std::string_view::npos) return nullptr;  // fewer forms
    forms.remove_prefix(end + 1);
  }
  // The form runs to its NUL, which the .mo holds after the last one.
  return forms.empty() ? nullptr : forms.data();
}
