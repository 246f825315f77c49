// The rule a gettext catalogue gives for choosing among its plural forms,
// as its header's Plural-Forms states it:
//   nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && ... ? 1 : 2);
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PluralRule {
 public:
  // The rule of a catalogue's header (its lines "Name: value"); nullopt
  // when it states none, or one that is not a C expression of n with the
  // operators ?: || && == != < > <= >= + - * / % ! and parentheses.
  static std::optional<PluralRule> FromHeader(std::string_view header);

  // English's: the first form for 1, the second for any other number.
  PluralRule() = default;

  // The form for `n`, from 0; always below the number of forms.
  unsigned long FormFor(unsigned long n) const;

 private:
  PluralRule(unsigned long forms, std::string expression)
      : forms_(forms), expression_(std::move(expression)) {}

  unsigned long forms_ = 2;
  std::string expression_ = "n != 1";
};
