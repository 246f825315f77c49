// Messages' placeholders, and the language a program started in a given
// environment speaks, with the catalogues of the build (po/).
#include "translation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Format, FillsPlaceholdersInEitherOrder) {
  const struct {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* text;
  } kCases[] = {
      {"%s: %s", {"a.tst", "File not found."}, "a.tst: File not found."},
      {"%2$s — %1$s", {"a.tst", "File not found."}, "File not found. — a.tst"},
      {"%1$s and %1$s", {"x"}, "x and x"},
      {"100%% of %s", {"3"}, "100% of 3"},
      {"no placeholder", {"x"}, "no placeholder"},
      {"%s %s", {"only"}, "only %s"},  // no argument: left as it is
      {"%3$s", {"a", "b"}, "%3$s"},
      {"line %d, byte %2$d", {"7", "3"}, "line 7, byte 3"},  // numbers
      {"%x %", {"x"}, "%x %"},
      {"%12", {"x"}, "%12"},
      {"%s", {"%s%1$s"}, "%s%1$s"},  // an argument is never read again
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Format(c.pattern, c.args), c.text) << c.pattern;
}

void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

// The language by the variables that gettext reads, LANGUAGE first.
TEST(Translation, SpeaksTheLanguageTheEnvironmentNames) {
  const struct {
    const char* language;
    const char* text;
  } kCases[] = {
      {"uk", "не вказано жодного ФАЙЛУ"},
      {"uk_UA.UTF-8", "не вказано жодного ФАЙЛУ"},
      {"uk:en", "не вказано жодного ФАЙЛУ"},
      {"de:uk", "не вказано жодного ФАЙЛУ"},  // the first with a catalogue
      {"de:uk_UA.UTF-8:en", "не вказано жодного ФАЙЛУ"},
      {"en", "no FILE given"},
      {"de", "no FILE given"},  // no catalogue: English
      {"de:fr", "no FILE given"},
  };
  SetVariable("LC_ALL", "C.UTF-8");
  for (const auto& c : kCases) {
    SetVariable("LANGUAGE", c.language);
    StartTranslation();
    EXPECT_STREQ(Translate("no FILE given"), c.text) << c.language;
    // Nothing in the catalogue: the text itself.
    EXPECT_STREQ(Translate("No such text"), "No such text");
    EXPECT_STREQ(TranslatePlural("%s file", "%s files", 1), "%s file");
    EXPECT_STREQ(TranslatePlural("%s file", "%s files", 5), "%s files");
  }
}

}  // namespace
