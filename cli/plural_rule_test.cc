// The plural forms that catalogues' headers state, number by number.
#include "plural_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The inner ?: is read only once the first test fails. For 22, 22%10 is 2, so form 0 is out; 2
// lies in 2..4 and 22>=20, giving form 1. For 12 the last digit fits too, but 12 is neither below
// 10 nor at least 20, giving form 2.
constexpr char kUkrainian[] =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);";

// Sets the rule between other header lines, so FromHeader has to find its name and stop at the
// newline. A refused rule fails the test here but still returns English's, so the remaining cases
// run.
PluralRule RuleOf(const std::string& forms) {
  const std::optional<PluralRule> rule = PluralRule::FromHeader(
      "Language: x\nContent-Type: text/plain; charset=UTF-8\nPlural-Forms: " +
      forms + "\nX-Generator: y\n");
  EXPECT_TRUE(rule) << forms;
  return rule.value_or(PluralRule());
}

// 4294967295 is the largest value a 32-bit unsigned long holds; its remainders 5 and 95 give form
// 2.
TEST(PluralRule, UkrainianTakesOneFormForEachOfItsThreeKinds) {
  // 1 файл, 2 файли, 5 файлів: the last digits decide, 11 to 14 apart.
  const struct {
    unsigned long n, form;
  } kCases[] = {{0, 2},   {1, 0},   {2, 1},    {3, 1},         {4, 1},
                {5, 2},   {10, 2},  {11, 2},   {12, 2},        {14, 2},
                {15, 2},  {20, 2},  {21, 0},   {22, 1},        {24, 1},
                {25, 2},  {100, 2}, {101, 0},  {104, 1},       {111, 2},
                {112, 2}, {121, 0}, {1001, 0}, {4294967295, 2}};
  const PluralRule rule = RuleOf(kUkrainian);
  for (const auto& c : kCases) EXPECT_EQ(rule.FormFor(c.n), c.form) << c.n;
}

// FromHeader tries each rule at n = 0 before accepting it, so the 10/n rules would be refused for
// every number if the skipped side's division counted. In the precedence case, n = 1 gives 1+2=3,
// 3<5 is 1, and 1==1 is 1.
TEST(PluralRule, ReadsRulesAsCatalogsWriteThem) {
  const struct {
    const char* forms;
    unsigned long n, form;
  } kCases[] = {
      {"nplurals=2; plural=(n != 1);", 1, 0},
      {"nplurals=2; plural=(n != 1);", 0, 1},
      {"nplurals=2; plural=n>1;", 1, 0},  // French
      {"nplurals=2; plural=n>1;", 2, 1},
      {"nplurals=1; plural=0;", 7, 0},
      {"  nplurals = 2 ;  plural = !(n==1) ;", 3, 1},
      {"plural=n!=1; nplurals=2;", 2, 1},  // in either order
      // Polish: || and && among the comparisons.
      {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || "
       "n%100>14) ? 1 : 2);",
       22, 1},
      {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || "
       "n%100>14) ? 1 : 2);",
       12, 2},
      // Precedence as in C: * before +, + before <, < before ==.
      {"nplurals=3; plural=1+2*n<5==1;", 1, 1},
      {"nplurals=2; plural=n-1-1;", 4, 0},  // 2: no such form, so the first
      {"nplurals=2; plural=n/2%2;", 6, 1},
      // Only the branch taken is evaluated, and the side of && or || that
      // decides: no division by zero at n = 0.
      {"nplurals=3; plural=n==0 ? 0 : 10/n>2 ? 1 : 2;", 0, 0},
      {"nplurals=3; plural=n==0 ? 0 : 10/n>2 ? 1 : 2;", 3, 1},
      {"nplurals=3; plural=n==0 ? 0 : 10/n>2 ? 1 : 2;", 7, 2},
      {"nplurals=2; plural=n!=0 && 10/n>2;", 0, 0},
      {"nplurals=2; plural=n!=0 && 10/n>2;", 3, 1},
      {"nplurals=2; plural=n==0 || 10%n==0;", 0, 1},
      {"nplurals=2; plural=n==0 || 10%n==0;", 3, 0},
  };
  // Rules repeat among the cases, so a failure is labelled with its number as well.
  for (const auto& c : kCases)
    EXPECT_EQ(RuleOf(c.forms).FormFor(c.n), c.form) << c.forms << " n=" << c.n;
}

TEST(PluralRule, RefusesWhatIsNoRule) {
  // A missing nplurals leaves the count at 0, refused like a stated 0; a missing plural leaves an
  // empty expression. "n!=1 1" fails on its unread rest, and n%0 on the trial at 0.
  const char* const kHeaders[] = {
      "Language: uk\n",
      "Plural-Forms: nplurals=3;\n",
      "Plural-Forms: plural=n!=1;\n",
      "Plural-Forms: nplurals=0; plural=0;\n",
      "Plural-Forms: nplurals=x; plural=0;\n",
      "Plural-Forms: nplurals=2; plural=n%;\n",
      "Plural-Forms: nplurals=2; plural=(n!=1;\n",
      "Plural-Forms: nplurals=2; plural=n ? 1;\n",
      "Plural-Forms: nplurals=2; plural=m!=1;\n",
      "Plural-Forms: nplurals=2; plural=n!=1 1;\n",
      "Plural-Forms: nplurals=2; plural=n%0;\n",
  };
  // Calls FromHeader directly, since RuleOf counts a refusal as a failure.
  for (const char* header : kHeaders)
    EXPECT_FALSE(PluralRule::FromHeader(header)) << header;
}

TEST(PluralRule, WithoutARuleIsEnglish) {
  const PluralRule english;
  EXPECT_EQ(english.FormFor(1), 0u);
  // Zero takes the second form, because the default expression is "n != 1".
  EXPECT_EQ(english.FormFor(0), 1u);
  EXPECT_EQ(english.FormFor(2), 1u);
}

}  // namespace
