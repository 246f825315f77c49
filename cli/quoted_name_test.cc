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
      // C1 in UTF-8, a terminal's CSI among them; the bytes around it and
      // a C2 that begins a character beyond C1 stay plain.
      {"c1\xC2\x9B"
       "31mX.tst",
       "'c1'$'\\302\\233''31mX.tst'"},
      {"\xC2\x80\xC2\x9F", "$'\\302\\200\\302\\237'"},
      {"\xC2\xA0x \xC2", "\xC2\xA0x \xC2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(QuotedName(c.name), c.shown);
  }
}

}  // namespace
