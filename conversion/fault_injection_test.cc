// Every file operation of a conversion, made to fail through the fake file
// system: the conversion stops right there with that operation's code.
#include <gtest/gtest.h>

#include "converter.h"
#include "fake_file_system.h"
#include "in_out_error.h"

namespace {

const std::string kInputPath = "/w/quiz.tst";
const std::string kOutputPath = "/w/quiz.txt";
// The first three lines take 32 bytes and the x's make it 132, so 16-byte reads need nine to get
// through it and the third falls well inside. The x's hold no marker and add nothing to the
// listing.
const std::string kTestFile =
    "Title=T\r\nQuestionLine=a\r\n[End]\r\n" + std::string(100, 'x');

// Occurrences count from 1, so {kRead, 3} lets two reads succeed first.
struct Fault {
  FileOperation operation;
  int occurrence;
};

// With reads of 16 bytes the file takes several reads; the listing is one
// buffered write.
const Fault kFaults[] = {
    {FileOperation::kOpenInput, 1},   {FileOperation::kRead, 1},
    {FileOperation::kRead, 3},        {FileOperation::kCreateOutput, 1},
    {FileOperation::kWrite, 1},       {FileOperation::kCloseOutput, 1},
    {FileOperation::kCloseInput, 1},
};
const int kCodes[] = {2, 3, 4, 5, 32, 101, 1117};

TEST(FaultInjectionTest, EachOperationFailingStopsTheConversionWithItsCode) {
  for (const Fault& fault : kFaults) {
    for (int code : kCodes) {
      SCOPED_TRACE(std::string(NameOf(fault.operation)) + " #" +
                   std::to_string(fault.occurrence) + ", code " +
                   std::to_string(code));
      // A new file system for each pair, so that the count of occurrences and the log start
      // afresh.
      FakeFileSystem files(16);
      files.files[kInputPath] = kTestFile;
      files.FailOn(fault.operation, fault.occurrence, code);

      try {
        ConvertTestFile(kInputPath, files);
        ADD_FAILURE() << "no error raised";
      } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), code);
        EXPECT_EQ(error.what(), InOutErrorMessage(code));
      }
      // The failing operation must be the last one logged, yet no file may stay open: what is
      // released after a failure must not appear as a further operation.
      EXPECT_EQ(files.log().back(), fault.operation) << "went on after it";
      EXPECT_EQ(files.files.at(kInputPath), kTestFile);
      EXPECT_EQ(files.open_files(), 0);
      const bool output_made = files.files.count(kOutputPath) == 1;
      // The output exists once it was created: reads come after that.
      EXPECT_EQ(output_made,
                fault.operation != FileOperation::kOpenInput &&
                    fault.operation != FileOperation::kCreateOutput);
    }
  }
}

TEST(FaultInjectionTest, OperationsComeInTheirFixedOrder) {
  // The whole file fits in one read here; the second read in the list is the one that finds the
  // end.
  FakeFileSystem files(1 << 20);
  files.files[kInputPath] = kTestFile;
  EXPECT_EQ(ConvertTestFile(kInputPath, files), kOutputPath);
  const std::vector<FileOperation> expected = {
      FileOperation::kOpenInput, FileOperation::kCreateOutput,
      FileOperation::kRead,      FileOperation::kRead,
      FileOperation::kWrite,     FileOperation::kCloseOutput,
      FileOperation::kCloseInput};
  EXPECT_EQ(files.log(), expected);
  EXPECT_EQ(files.files.at(kOutputPath), "T\r\n1.  a\r\n");
}

// The input already has the listing's name, so creating the output would wipe the test file. The
// conversion must fail with code 32 and leave the content as it was.
TEST(FaultInjectionTest, OutputNamingItsOwnInputFailsAsSharingViolation) {
  FakeFileSystem files;
  files.files["/w/list.txt"] = kTestFile;
  try {
    ConvertTestFile("/w/list.txt", files);
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 32);
  }
  EXPECT_EQ(files.files.at("/w/list.txt"), kTestFile);
}

}  // namespace
