#include "plural_rule.h"

#include <algorithm>

namespace {

// Evaluates an expression over unsigned numbers by recursive descent,
// with C's precedence. The rule is a few dozen characters: read anew for
// each number rather than kept as a tree.
class Evaluator {
 public:
  Evaluator(std::string_view text, unsigned long n) : text_(text), n_(n) {}

  // The value of the whole text; nullopt when it is not an expression.
  std::optional<unsigned long> Whole() {
    const unsigned long value = Conditional();
    SkipSpace();
    if (failed_ || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  // Only the branch taken is evaluated, as in C: the other is read, and a
  // division by zero in it is no failure ("n==0 ? 0 : 10/n"). So is the
  // right side of a || or && that the left side decides.
  unsigned long Conditional() {
    const unsigned long condition = Or();
    if (!Take("?")) return condition;
    const unsigned long yes =
        EvaluatedIf(condition != 0, [&] { return Conditional(); });
    if (!Take(":")) failed_ = true;
    const unsigned long no =
        EvaluatedIf(condition == 0, [&] { return Conditional(); });
    return condition ? yes : no;
  }
  unsigned long Or() {
    unsigned long value = And();
    while (Take("||")) {
      const bool decided = value != 0;
      const unsigned long right = EvaluatedIf(!decided, [&] { return And(); });
      value = decided || right != 0;
    }
    return value;
  }
  unsigned long And() {
    unsigned long value = Equality();
    while (Take("&&")) {
      const bool decided = value == 0;
      const unsigned long right =
          EvaluatedIf(!decided, [&] { return Equality(); });
      value = !decided && right != 0;
    }
    return value;
  }
  // Reads what `read` reads; its value counts only when `taken`.
  template <typename Read>
  unsigned long EvaluatedIf(bool taken, const Read& read) {
    const bool was_evaluating = evaluating_;
    evaluating_ = evaluating_ && taken;
    const unsigned long value = read();
    evaluating_ = was_evaluating;
    return value;
  }
  unsigned long Equality() {
    unsigned long value = Relation();
    for (;;) {
      if (Take("=="))
        value = value == Relation();
      else if (Take("!="))
        value = value != Relation();
      else
        return value;
    }
  }
  unsigned long Relation() {
    unsigned long value = Sum();
    for (;;) {
      if (Take("<="))
        value = value <= Sum();
      else if (Take(">="))
        value = value >= Sum();
      else if (Take("<"))
        value = value < Sum();
      else if (Take(">"))
        value = value > Sum();
      else
        return value;
    }
  }
  unsigned long Sum() {
    unsigned long value = Product();
    for (;;) {
      if (Take("+"))
        value += Product();
      else if (Take("-"))
        value -= Product();
      else
        return value;
    }
  }
  unsigned long Product() {
    unsigned long value = Unary();
    for (;;) {
      const bool divide = Take("/");
      if (!divide && !Take("%")) {
        if (!Take("*")) return value;
        value *= Unary();
        continue;
      }
      const unsigned long by = Unary();
      if (by == 0) {
        if (evaluating_) failed_ = true;
        value = 0;
        continue;
      }
      value = divide ? value / by : value % by;
    }
  }
  unsigned long Unary() {
    if (Take("!")) return !Unary();
    if (Take("(")) {
      const unsigned long value = Conditional();
      if (!Take(")")) failed_ = true;
      return value;
    }
    if (Take("n")) return n_;
    SkipSpace();
    if (at_ == text_.size() || text_[at_] < '0' || text_[at_] > '9') {
      failed_ = true;
      return 0;
    }
    unsigned long value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
      value = value * 10 + (text_[at_++] - '0');
    return value;
  }

  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
      ++at_;
  }
  // Moves past `token` if it comes next. "<" is not taken from "<=", nor
  // "!" from "!=".
  bool Take(std::string_view token) {
    SkipSpace();
    if (text_.substr(at_, token.size()) != token) return false;
    const char after =
        at_ + token.size() < text_.size() ? text_[at_ + token.size()] : '\0';
    if ((token == "<" || token == ">" || token == "!") && after == '=')
      return false;
    at_ += token.size();
    return true;
  }

  std::string_view text_;
  unsigned long n_;
  std::size_t at_ = 0;
  bool failed_ = false;
  bool evaluating_ = true;  // false in a branch not taken
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The value of "name=value" among the items of `line`, each ended by ";".
std::string_view Field(std::string_view line, std::string_view name) {
  while (!line.empty()) {
    const std::size_t end = std::min(line.find(';'), line.size());
    const std::string_view item = line.substr(0, end);
    line.remove_prefix(std::min(end + 1, line.size()));
    const std::size_t equals = item.find('=');
    if (equals != std::string_view::npos &&
        Trimmed(item.substr(0, equals)) == name)
      return Trimmed(item.substr(equals + 1));
  }
  return {};
}

}  // namespace

std::optional<PluralRule> PluralRule::FromHeader(std::string_view header) {
  constexpr std::string_view kName = "Plural-Forms:";
  const std::size_t at = header.find(kName);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view line = header.substr(at + kName.size());
  line = line.substr(0, line.find('\n'));
  const std::string_view forms = Field(line, "nplurals");
  const std::string expression(Field(line, "plural"));
  unsigned long count = 0;
  for (const char c : forms) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
  }
  if (count == 0 || count > 6) return std::nullopt;
  // A rule that cannot be read for one number can be read for none.
  if (!Evaluator(expression, 0).Whole()) return std::nullopt;
  return PluralRule(count, expression);
}

unsigned long PluralRule::FormFor(unsigned long n) const {
  const std::optional<unsigned long> form = Evaluator(expression_, n).Whole();
  return form && *form < forms_ ? *form : 0;
}
