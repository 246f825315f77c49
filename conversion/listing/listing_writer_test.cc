#include "listing_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "item_text.h"
#include "memory_files.h"
#include "plain_squeeze.h"
#include "whole_texts.h"

namespace {

// The item made in the buffer behind the whole lines must come out the
// same whatever the buffer's size: when it fits, when the lines before it
// go out to make room, and when it outgrows the buffer and moves on into
// an ItemText; a dropped item leaves nothing behind.
TEST(ListingWriterTest, ItemsComeOutWholeWhateverTheBufferSize) {
  std::string long_text;
  for (int i = 0; long_text.size() < 3000; ++i) {
    long_text += "word" + std::to_string(i) + std::string(1 + i % 4, ' ');
  }
  ItemText chunked;  // held in several chunks
  std::string chunked_text;
  for (int i = 0; chunked_text.size() < 3'000'000; ++i) {
    chunked_text += " w" + std::to_string(i) + "  ";
  }
  const std::string expected =
      "head\r\n" + ("1. " + PlainlySqueezed(" a " + long_text)) + "\r\n" +
      PlainlySqueezed(" t ") + "\r\n" + "2. " +
      PlainlySqueezed("x " + chunked_text) + "\r\n" + "10. q\r\n";
  for (std::size_t size : {1, 3, 8, 20, 64, 1000, 1 << 20}) {
    SCOPED_TRACE(testing::Message() << "buffer " << size);
    MemoryOutputFile output;
    ListingWriter listing(output, size);
    listing.StartItem(0);
    listing.AppendToItem("head", 0, false);
    listing.WriteItem("");

    listing.StartItem(3);
    listing.AppendToItem("QuestionLine=  a  ", 13, true);
    listing.AppendToItem(long_text, 0, true);
    ASSERT_TRUE(listing.ItemHasText());
    listing.WriteItem("1. ");

    listing.StartItem(3);
    listing.AppendToItem("dropped", 0, false);
    listing.StartItem(0);
    listing.AppendToItem("Title=  t ", 6, false);
    listing.WriteItem("");

    listing.StartItem(3);
    listing.AppendToItem("   ", 0, true);
    EXPECT_FALSE(listing.ItemHasText());

    listing.StartItem(3);
    listing.AppendToItem("x ", 0, false);
    chunked.Clear();
    chunked.Append(chunked_text);
    listing.TakeIntoItem(chunked);
    EXPECT_TRUE(chunked.empty());
    listing.WriteItem("2. ");

    listing.StartItem(4);
    listing.AppendToItem("q", 0, false);
    listing.WriteItem("10. ");
    listing.Flush();
    ASSERT_EQ(output.bytes(), expected);
  }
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
