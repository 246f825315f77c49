// Texts for people in the user's language, from the gettext catalogue
// "tst2txt" (po/). A text is marked where it is written, and xgettext finds
// it there by these names (scripts/update-po):
//   _("text")                        translated here
//   N_("text")                       marked only, translated where used
//   TranslatePlural("one", "many", n) the form for the number n
// A message is one whole sentence with placeholders filled by Format,
// never pieces glued in code: another language orders its words otherwise.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "marked_text.h"

// Chooses the language and finds its catalogue; once, before any text is
// translated. Linux: the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), the
// catalogue in share/locale beside the program's bin/. Windows: the first
// of LANGUAGE, LC_ALL, LC_MESSAGES that is set, else the user's interface
// language; the catalogues are the program's resources. Without one for
// the language, or without this call, every text stays English.
void StartTranslation();

// `text` in the chosen language, or `text` itself.
const char* Translate(const char* text);

// The translation of `one` (for n == 1 in English) or `many` that the
// language uses for the number `n`.
const char* TranslatePlural(const char* one, const char* many, unsigned long n);

#define _(text) Translate(text)

// `pattern` with each "%s" replaced by the next of `args`, "%N$s" by the
// Nth and "%%" by "%": a translation may put its placeholders in another
// order ("%2$s ... %1$s"). "%d" and "%N$d" are the same, for a number
// given as text, so that a text shared with the page (whose numbers are
// %d) is one entry of the catalogue. A placeholder with no argument is
// left as it is.
std::string Format(std::string_view pattern,
                   std::initializer_list<std::string_view> args);
std::string Format(std::string_view pattern,
                   const std::vector<std::string>& args);
// A pattern of Format's parsed once, for `arg_count` arguments, to be
// filled often: its texts between the placeholders, and the argument each
// placeholder takes. `before` and `after` stand around its text as they
// are, with no placeholder.
class FormatPattern {
 public:
  FormatPattern(std::string_view pattern, std::size_t arg_count,
                std::string_view before = {}, std::string_view after = {});
  // The size of Format(pattern, args) between `before` and `after`, and
  // that text written at `to`, which has room for it; returns its end.
  // `args` holds the arg_count arguments.
  std::size_t FilledSize(std::span<const std::string_view> args) const;
  char* WriteFilled(std::span<const std::string_view> args, char* to) const;

 private:
  struct Placeholder {
    std::size_t at;   // in literals_
    std::size_t arg;  // the argument that goes there
  };
  std::string literals_;  // the text with no argument in it
  std::vector<Placeholder> placeholders_;
};
