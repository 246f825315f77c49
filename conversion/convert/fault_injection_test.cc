// Every file operation of a conversion, made to fail through the fake file
// system: the conversion stops right there with that operation's code, and
// says whether it was the listing's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "converter.h"
#include "fake_file_system.h"
#include "in_out_error.h"

namespace {

const std::string kInputPath = "/w/quiz.tst";
const std::string kOutputPath = "/w/quiz.txt";
const std::string kTestFile =
    "Title=T\r\nQuestionLine=a\r\n[End]\r\n" + std::string(100, 'x');

// A test file whose listing is larger than the writer's buffer: it is
// written in several pieces, as the input is read in several.
std::string LargeTestFile() {
  std::string file;
  for (int i = 0; file.size() < 700 * 1024; ++i) {
    file += "Title=" + std::string(900, 't') + std::to_string(i) + "\r\n";
    file += "QuestionLine=" + std::string(90, 'q') + "\r\n[End]\r\n";
  }
  return file;
}

struct Scenario {
  const char* what;
  std::string test_file;
  std::size_t read_piece;
};

const Scenario kScenarios[] = {
    {"small file read in pieces", kTestFile, 16},
    {"empty file", "", 16},
    {"Ctrl-Z before the end", "Title=T\r\n\x1A" + std::string(5000, 'x'), 64},
    {"large file: several reads and writes", LargeTestFile(), 100 * 1000},
};
const int kCodes[] = {2, 3, 4, 5, 32, 101, 1117};

// The operations of a clean conversion, in order, each with its
// occurrence: the second read is {kRead, 2}.
struct Step {
  FileOperation operation;
  int occurrence;
};

std::vector<Step> StepsOfACleanConversion(const Scenario& scenario,
                                          std::string* listing) {
  FakeFileSystem files(scenario.read_piece);
  files.files[kInputPath] = scenario.test_file;
  ConvertTestFile(kInputPath, files);
  *listing = files.files.at(kOutputPath);
  std::vector<Step> steps;
  std::map<FileOperation, int> seen;
  for (FileOperation operation : files.log())
    steps.push_back({operation, ++seen[operation]});
  return steps;
}

bool IsOnTheListing(FileOperation operation) {
  return operation == FileOperation::kCreateOutput ||
         operation == FileOperation::kWrite ||
         operation == FileOperation::kCloseOutput;
}

bool IsPrefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0;
}

TEST(FaultInjectionTest, EachOperationFailingStopsTheConversionWithItsCode) {
  for (const Scenario& scenario : kScenarios) {
    std::string clean_listing;
    const std::vector<Step> steps =
        StepsOfACleanConversion(scenario, &clean_listing);
    const auto count = [&](FileOperation operation) {
      return std::count_if(steps.begin(), steps.end(), [&](const Step& step) {
        return step.operation == operation;
      });
    };
    if (scenario.test_file.size() > 500 * 1000) {
      ASSERT_GE(count(FileOperation::kRead), 5) << scenario.what;
      ASSERT_GE(count(FileOperation::kWrite), 2) << scenario.what;
    }
    for (std::size_t at = 0; at < steps.size(); ++at) {
      const Step& step = steps[at];
      for (int code : kCodes) {
        SCOPED_TRACE(
            std::string(scenario.what) + ": " + NameOf(step.operation) + " #" +
            std::to_string(step.occurrence) + ", code " + std::to_string(code));
        FakeFileSystem files(scenario.read_piece);
        files.files[kInputPath] = scenario.test_file;
        files.FailOn(step.operation, step.occurrence, code);

        try {
          ConvertTestFile(kInputPath, files);
          ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
          EXPECT_EQ(error.ErrorCode(), code);
          EXPECT_EQ(error.what(), InOutErrorMessage(code));
          // Which file failed: the listing for its own operations.
          const auto* listing = dynamic_cast<const ListingError*>(&error);
          EXPECT_EQ(listing != nullptr, IsOnTheListing(step.operation));
          if (listing != nullptr) {
            EXPECT_EQ(listing->listing(), kOutputPath);
          }
        }
        // Stopped at once: the log is the clean one, cut after the fault.
        ASSERT_EQ(files.log().size(), at + 1) << "went on after the fault";
        EXPECT_EQ(files.log().back(), step.operation);
        EXPECT_EQ(files.files.at(kInputPath), scenario.test_file);
        EXPECT_EQ(files.open_files(), 0) << "a file was left open";
        const bool opened_input = step.operation != FileOperation::kOpenInput;
        const bool created_output =
            opened_input && step.operation != FileOperation::kCreateOutput;
        ASSERT_EQ(files.files.count(kOutputPath), created_output ? 1u : 0u);
        // The listing keeps what reached it before the fault.
        if (created_output) {
          EXPECT_TRUE(IsPrefix(files.files.at(kOutputPath), clean_listing));
        }
        // Nothing of the failed conversion lingers into the next one.
        FakeFileSystem next(scenario.read_piece);
        next.files[kInputPath] = scenario.test_file;
        ConvertTestFile(kInputPath, next);
        EXPECT_EQ(next.files.at(kOutputPath), clean_listing);
      }
    }
  }
}

TEST(FaultInjectionTest, OperationsComeInTheirFixedOrder) {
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
