/*
 * Checks SqueezeSpaces, which changes its string in place, and HasText against tables of texts;
 * ItemText must give the same answers as HasText.
 */
#include "whole_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "item_text.h"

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
  const struct {
    std::string text;
    bool has_text;
  } cases[] = {{"", false},
               {"    ", false},
               {"\t", true},
               {" \t", true},
               {std::string(1, '\0'), true},
               {"  a  ", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(HasText(c.text), c.has_text) << '"' << c.text << '"';
    // The item sees the text squeezed: four spaces become one, which ends_in_space_ tells from a
    // lone tab, while "  a  " becomes three bytes, and two or more are proof enough of text.
    ItemText item;
    item.Append(c.text);
    EXPECT_EQ(item.HasText(), c.has_text) << '"' << c.text << '"';
  }
}

}  // namespace
