#include "item_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "plain_squeeze.h"

namespace {

// What an item holds, its chunks joined.
std::string TextOf(const ItemText& item) {
  std::string text;
  item.ForEachChunk([&](std::string_view chunk) { text += chunk; });
  return text;
}

// Gathering a text squeezed, part by part, gives what squeezing the whole
// text at the end gives: what lets the conversion keep an item small.
TEST(ItemTextTest, EqualsSqueezingTheWholeText) {
  const std::string parts[] = {"",    " ",    "  ",  "a",   " a ", "a  b",
                               "  a", "a   ", "\t ", " \t", "   ", "ab"};
  ItemText gathered;
  for (const auto& first : parts) {
    for (const auto& second : parts) {
      for (const auto& third : parts) {
        std::string whole = PlainlySqueezed(first + second + third);
        gathered.Clear();
        gathered.Append(first);
        gathered.Append(second);
        gathered.Append(third);
        EXPECT_EQ(TextOf(gathered), whole)
            << '"' << first << "\" + \"" << second << "\" + \"" << third << '"';
        EXPECT_EQ(gathered.HasText(), PlainlyHasText(whole))
            << '"' << whole << '"';
        // A question line: a space in front, squeezed with the text's own.
        whole = PlainlySqueezed(first + " " + second);
        gathered.Clear();
        gathered.Append(first);
        gathered.AppendLineFrom(second, 0);
        EXPECT_EQ(TextOf(gathered), whole)
            << '"' << first << "\" line \"" << second << '"';
      }
    }
  }
}

// A line's text from a fixed place on: the bytes before it are read with
// a short text but never copied, and a line shorter than the place adds
// nothing (or only the space of a question line).
TEST(ItemTextTest, TextOfALineFromItsPlace) {
  const struct {
    std::string before, line;
    std::size_t from;
    bool question_line;
    std::string text;
  } cases[] = {
      {"", "Title=Quiz", 6, false, "Quiz"},
      {"", "Title=", 6, false, ""},
      {"", "Title", 6, false, ""},
      {"", "  Title=Quiz", 6, false, "e=Quiz"},
      {"", "Title=  Intro  ", 6, false, " Intro "},
      {"", "QuestionLine=What is", 13, true, " What is"},
      {" What is", "QuestionLine=  2+2?", 13, true, " What is 2+2?"},
      {" a ", "QuestionLine=", 13, true, " a "},
      {" a", "QuestionLine", 13, true, " a "},
      {" a", "QuestionLine1=abc", 13, true, " a =abc"},
      {" a", "QuestionLine=\t", 13, true, " a \t"},
      {"", "QuestionLine=    " + std::string(30, 'x') + "   y", 13, true,
       " " + std::string(30, 'x') + " y"},
  };
  for (const auto& c : cases) {
    ItemText item;
    item.Append(c.before);
    if (c.question_line) {
      item.AppendLineFrom(c.line, c.from);
    } else {
      item.AppendFrom(c.line, c.from);
    }
    EXPECT_EQ(TextOf(item), c.text) << '"' << c.line << '"';
  }
}

TEST(ItemTextTest, LongRunsAndRunsAtBlockEdges) {
  ItemText gathered;
  for (std::size_t at = 0; at < 40; ++at) {
    for (std::size_t run = 1; run < 40; ++run) {
      const std::string more =
          std::string(at, 'x') + std::string(run, ' ') + "y";
      std::string whole = PlainlySqueezed("a " + more);
      gathered.Clear();
      gathered.Append("a ");
      gathered.Append(more);
      ASSERT_EQ(TextOf(gathered), whole) << at << " " << run;
    }
  }
  gathered.Clear();
  gathered.Append(" ");
  gathered.Append(std::string(1'000'000, ' ') + "x" +
                  std::string(1'000'000, ' '));
  EXPECT_EQ(TextOf(gathered), " x ");
  EXPECT_TRUE(gathered.single());
}

// A text longer than a chunk goes on in the next one, squeezed across the
// join wherever it falls, and is written whole; Take hands on a text held
// in chunks, squeezed at the join.
TEST(ItemTextTest, TextsLongerThanAChunk) {
  std::string word_run;  // words, with runs of spaces between some
  for (int i = 0; word_run.size() < 3'000'000; ++i) {
    word_run += "word" + std::to_string(i) + std::string(1 + i % 5, ' ');
  }
  std::string whole = PlainlySqueezed(word_run);
  for (std::size_t part :
       {std::size_t{7}, std::size_t{4095}, std::size_t{65'536},
        std::size_t{1'000'003}, word_run.size()}) {
    SCOPED_TRACE(testing::Message() << "parts of " << part);
    ItemText gathered;
    for (std::size_t at = 0; at < word_run.size(); at += part) {
      gathered.Append(std::string_view(word_run).substr(at, part));
    }
    EXPECT_FALSE(gathered.single());
    ASSERT_EQ(TextOf(gathered), whole);

    ItemText joined;
    joined.Append("head  ");
    joined.Take(gathered);
    EXPECT_TRUE(gathered.empty());
    joined.Append("  tail");
    std::string expected = PlainlySqueezed("head  " + word_run + "  tail");
    ASSERT_EQ(TextOf(joined), expected);
    joined.Clear();
    EXPECT_TRUE(joined.empty());
    EXPECT_FALSE(joined.HasText());
  }
}

}  // namespace
