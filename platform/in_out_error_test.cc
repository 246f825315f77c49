/*
 * Checks the text an EInOutError carries for codes with and without words of their own, and which
 * endings gain a period in a report.
 */
#include "in_out_error.h"

#include <gtest/gtest.h>

namespace {

TEST(InOutErrorTest, MessagesForCodes) {
  // The last three codes have no words of their own and show that the number is put in whole, zero
  // and a minus sign included.
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {107, "File changed while being read"},
      {32, "I/O error 32"},
      {0, "I/O error 0"},
      {-1, "I/O error -1"},
  };
  for (const auto& c : cases) {
    EInOutError error(c.code);
    EXPECT_EQ(error.ErrorCode(), c.code);
    EXPECT_STREQ(error.what(), c.message);
  }
}

TEST(InOutErrorTest, FinalPeriodOnlyAfterCharactersAbovePeriod) {
  EXPECT_EQ(WithFinalPeriod("File not found"), "File not found.");
  EXPECT_EQ(WithFinalPeriod("I/O error 32"), "I/O error 32.");
  EXPECT_EQ(WithFinalPeriod("Done."), "Done.");
  EXPECT_EQ(WithFinalPeriod("Really!"), "Really!");  // '!' is below '.'
  EXPECT_EQ(WithFinalPeriod("\xC0"), "\xC0.");       // high bytes are above
  // Empty text stays empty: it has no last character to look at.
  EXPECT_EQ(WithFinalPeriod(""), "");
}

}  // namespace
