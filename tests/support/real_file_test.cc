/*
 * Puts the small test file on disk, converts by path and reports the outcome as a code.
 */
#include "real_file_test.h"

#include "converter.h"
#include "in_out_error.h"

int CodeOfConverting(const std::string& path) {
  try {
    ConvertTestFile(path);
    return 0;
  } catch (const EInOutError& error) {
    // A wrong message fails the test without stopping it, so the code is still returned.
    EXPECT_EQ(error.what(), InOutErrorMessage(error.ErrorCode()));
    return error.ErrorCode();
  }
}

std::string RealFileTest::Input(const std::string& name) {
  const std::string path = dir_ / name;
  WriteFileBytes(path, kSmallTestFile);
  return path;
}

void RealFileTest::ExpectUnchanged(const std::string& path) {
  EXPECT_EQ(ReadFileBytes(path), kSmallTestFile) << path;
}
