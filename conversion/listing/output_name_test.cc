/*
 * Runs OutputNameFor over a table of paths, each with its own separators, so Windows and POSIX
 * rules are both checked on any platform.
 */
#include "output_name.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputNameForTest, CutsTheFileNameAtItsFirstDot) {
  const struct {
    const char* path;
    // A set of bytes, each a separator by itself. With "/" alone, the name in the "a.b\\quiz.tst"
    // case starts at index 8 and its dot is at 9, so nine bytes are kept.
    const char* separators;
    const char* output;
  } cases[] = {
      {"C:\\Work\\quiz.tst", "\\/", "C:\\Work\\quiz.txt"},
      {"C:\\Work\\quiz.part1.tst", "\\/", "C:\\Work\\quiz.txt"},
      {"C:\\Work\\quiz", "\\/", "C:\\Work\\quiz.txt"},
      {"C:\\Work\\list.txt", "\\/", "C:\\Work\\list.txt"},
      // Dots in folder names never count: the listing stays beside its file.
      {"C:\\Old.Tests\\quiz.tst", "\\/", "C:\\Old.Tests\\quiz.txt"},
      {"C:\\Old.Tests\\quiz", "\\/", "C:\\Old.Tests\\quiz.txt"},
      {"C:/Old.Tests/quiz.tst", "\\/", "C:/Old.Tests/quiz.txt"},
      {"/home/u/old.tests/quiz.tst", "/", "/home/u/old.tests/quiz.txt"},
      {"/home/u/a.b\\quiz.tst", "/", "/home/u/a.txt"},  // "\" is a byte here
      {"quiz.tst", "/", "quiz.txt"},
      {".tst", "/", ".txt"},
      {"dir.d/", "/", "dir.d/.txt"},
      {"", "/", ".txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputNameFor(c.path, c.separators), c.output) << c.path;
  }
}

}  // namespace
