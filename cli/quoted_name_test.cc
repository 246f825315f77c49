/*
 * Runs QuotedName over a table of names, from plain ones returned unchanged to control bytes put
 * in $'...' pieces, as a letter escape such as \n or three octal digits such as \033.
 */
#include "quoted_name.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedNameTest, QuotesOnlyNamesWithControlCharacters) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"a.txt", "a.txt"},
      {"dir/my quiz's.txt", "dir/my quiz's.txt"},  // plain stays plain
      {"Тест.txt", "Тест.txt"},
      {"a\nb.txt", "'a'$'\\n''b.txt'"},
      {"\n\ta.txt", "$'\\n\\t''a.txt'"},
      {"it's\r.txt", "'it'\\''s'$'\\r''.txt'"},
      {"x\x1b", "'x'$'\\033'"},
      {"x\x7f", "'x'$'\\177'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(QuotedName(c.name), c.shown);
  }
}

}  // namespace
