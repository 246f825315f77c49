/*
 * Checks the item text operations on small tables, long runs and a listing kept in memory.
 * SqueezeSpaces is held to literal results first, then serves as the reference for AppendSqueezed,
 * whose gathered text must equal the joined text squeezed once. The last tests cover what counts
 * as text and what reaches the listing.
 */
#include "item_text.h"

#include <gtest/gtest.h>

#include "listing_writer.h"
#include "memory_files.h"

namespace {

TEST(SqueezeSpacesTest, ShrinksEveryRunToOneSpace) {
  const struct {
    std::string text, squeezed;
  } cases[] = {
      {"", ""},
      {" ", " "},
      {"a  b   c", "a b c"},
      {"   lead and trail   ", " lead and trail "},
      {"tab\t\tstays \t ", "tab\t\tstays \t "},
      {std::string(1'000'000, ' ') + "x", " x"},  // one pass, not quadratic
  };
  for (auto c : cases) {
    std::string text = c.text;
    SqueezeSpaces(text);
    EXPECT_EQ(text, c.squeezed);
  }
}

// Gathering a text squeezed, part by part, gives what squeezing the whole
// text at the end gives: what lets the conversion keep an item small.
TEST(AppendSqueezedTest, EqualsSqueezingTheWholeText) {
  const std::string parts[] = {"",   " ",    "  ",  "a",   " a ",  "a  b",
                               "  a", "a   ", "\t ", " \t", "   ", "ab"};
  // Twelve parts in three places give 1728 triples, among them empty parts and runs that span both
  // joins, as "a   " + "   " + "  a" giving "a a".
  for (const auto& first : parts) {
    for (const auto& second : parts) {
      for (const auto& third : parts) {
        std::string whole = first + second + third;
        SqueezeSpaces(whole);
        std::string gathered;
        AppendSqueezed(gathered, first);
        AppendSqueezed(gathered, second);
        AppendSqueezed(gathered, third);
        EXPECT_EQ(gathered, whole)
            << '"' << first << "\" + \"" << second << "\" + \"" << third
            << '"';
      }
    }
  }
}

TEST(AppendSqueezedTest, LongRunsAndRunsAtBlockEdges) {
  for (std::size_t at = 0; at < 40; ++at) {
    for (std::size_t run = 1; run < 40; ++run) {
      const std::string more =
          std::string(at, 'x') + std::string(run, ' ') + "y";
      // The leading "a " ends in a space, so with `at` 0 the run continues across the join: "a " +
      // " y" must give "a y".
      std::string whole = "a " + more;
      SqueezeSpaces(whole);
      std::string gathered = "a ";
      AppendSqueezed(gathered, more);
      ASSERT_EQ(gathered, whole) << at << " " << run;
    }
  }
  std::string text = " ";
  AppendSqueezed(text, std::string(1'000'000, ' ') + "x" +
                           std::string(1'000'000, ' '));
  EXPECT_EQ(text, " x ");
}

TEST(HasTextTest, OnlyTheSpaceIsNotText) {
  EXPECT_FALSE(HasText(""));
  EXPECT_FALSE(HasText("    "));
  EXPECT_TRUE(HasText("\t"));
  // Built by count, since the literal "\0" would convert to an empty string.
  EXPECT_TRUE(HasText(std::string(1, '\0')));
  EXPECT_TRUE(HasText("  a  "));
}

TEST(WriteItemTest, WritesTextAndAlwaysEmptiesIt) {
  MemoryOutputFile output;
  ListingWriter listing(output);
  std::string blank = "   ", text = " a";
  WriteItem(listing, blank);
  WriteItem(listing, text);
  listing.Flush();
  // The blank text adds no line, not even an empty one, and the other keeps its leading space.
  EXPECT_EQ(output.bytes(), " a\r\n");
  EXPECT_EQ(blank, "");
  EXPECT_EQ(text, "");
}

}  // namespace
