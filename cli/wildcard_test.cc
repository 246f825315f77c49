// The long name against a pattern, as Windows matches it: the command
// line keeps only those of the system's finds that match this way.
#include "wildcard.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const wchar_t* pattern;
  const wchar_t* name;
  bool matches;
};

const Case kCases[] = {
    // Only the long name counts: these match "*.tst" by their short names
    // (QUIZ~1.TST, OLD~1.TST, A~1.TST) alone.
    {L"*.tst", L"quiz.tst", true},
    {L"*.tst", L"quiz.tst~", false},
    {L"*.tst", L"old.tstbak", false},
    {L"*.tst", L"a.tstx", false},
    {L"*.tst", L"a.part1.tst", true},
    {L"*.tst", L".tst", true},
    {L"*.tst", L"tst", false},
    {L"*.tst", L"a.tst.bak", false},
    {L"a*.tst", L"abc.tst", true},
    {L"a*.tst", L"ba.tst", false},
    {L"*a*b*", L"xaxxbx", true},
    {L"*a*b*", L"xbxxax", false},
    {L"*", L"anything.at.all", true},
    {L"*", L"", true},
    // "?" is one character, but nothing at a "." or the end.
    {L"b.ts?", L"b.tst", true},
    {L"b.ts?", L"b.ts", true},
    {L"b.ts?", L"b.tstx", false},
    {L"a??.tst", L"a.tst", true},
    {L"a??.tst", L"ab.tst", true},
    {L"a??.tst", L"abcd.tst", false},
    {L"a?b", L"a.b", false},
    {L"a?b", L"axb", true},
    // A "." before a wildcard or at the end may be the end of the name.
    {L"*.*", L"README", true},
    {L"*.*", L"quiz.tst", true},
    {L"a.*", L"a", true},
    {L"a.*", L"a.tst", true},
    {L"a.*", L"ab", false},
    {L"*.", L"README", true},
    {L"*.", L"quiz.tst", false},
    {L"quiz.?", L"quiz", true},
    // Characters other than wildcards compare as they are.
    {L"quiz.tst", L"quiz.tst", true},
    {L"quiz.tst", L"quiz.tsx", false},
    {L"QUIZ.TST", L"quiz.tst", false},
    {L"ТЕСТ*.TST", L"ТЕСТ 1.TST", true},
    {L"*测验.tst", L"Тест 测验.tst", true},
};

TEST(WildcardTest, MatchesTheLongNameAsWindowsDoes) {
  for (const Case& c : kCases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
        << "pattern " << testing::PrintToString(std::wstring(c.pattern))
        << ", name " << testing::PrintToString(std::wstring(c.name));
  }
}

}  // namespace
