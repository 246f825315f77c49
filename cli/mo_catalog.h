// A gettext catalogue as msgfmt writes it (a .mo file), read in place:
// for a system without gettext of its own, which carries its catalogues
// as they are (Windows' resources).
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include "plural_rule.h"

class MoCatalog {
 public:
  // The catalogue in `bytes`, which must outlive it: a little-endian .mo
  // of format 0, whose header says its texts are UTF-8. nullopt for
  // anything else, or for a table or text that lies outside `bytes`.
  static std::optional<MoCatalog> Read(std::string_view bytes);

  // The translation of `text`; nullptr when it has none.
  const char* Find(const char* text) const;
  // The form for `n` of the translation of the plural pair whose first
  // text is `one`; nullptr when it has none.
  const char* FindPlural(const char* one, unsigned long n) const;

 private:
  MoCatalog() = default;

  // By each original's first text (a plural pair's "one"): the
  // translation, its forms one after another, each ended by a NUL.
  std::unordered_map<std::string_view, std::string_view> translations_;
  PluralRule plural_rule_;
};
