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

TEST(HasTextTest, OnlyTheSpaceIsNotText) {
  EXPECT_FALSE(HasText(""));
  EXPECT_FALSE(HasText("    "));
  EXPECT_TRUE(HasText("\t"));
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
  EXPECT_EQ(output.bytes(), " a\r\n");
  EXPECT_EQ(blank, "");
  EXPECT_EQ(text, "");
}

}  // namespace
