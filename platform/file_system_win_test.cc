// The real file layer on Windows (run under Wine here), failing for real:
// each case checks the code, the message and that the input is unchanged.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter.h"
#include "file_system.h"
#include "in_out_error.h"
#include "real_file_test.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string& kTestFile = kSmallTestFile;
const std::string& kListing = kSmallListing;

using WindowsFileSystemTest = RealFileTest;

TEST_F(WindowsFileSystemTest, ConvertsBesideTheInput) {
  const std::string input = Input("quiz.part1.tst");
  EXPECT_EQ(ConvertTestFile(input), dir_ / "quiz.txt");
  EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), kListing);
  ExpectUnchanged(input);
}

TEST_F(WindowsFileSystemTest, NamesOutsideTheAnsiCodePage) {
  // "Тест 测验" in UTF-8: no single ANSI code page holds both.
  const std::string name =
      "\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82 \xE6\xB5\x8B\xE9\xAA\x8C";
  const std::string input = Input(name + ".tst");
  EXPECT_EQ(ConvertTestFile(input), dir_ / (name + ".txt"));
  EXPECT_EQ(ReadFileBytes(dir_ / (name + ".txt")), kListing);
  ExpectUnchanged(input);
}

TEST_F(WindowsFileSystemTest, MissingInputMakesNoOutput) {
  EXPECT_EQ(CodeOfConverting(dir_ / "missing.tst"), 2);
  EXPECT_FALSE(FileExists(dir_ / "missing.txt"));
}

TEST_F(WindowsFileSystemTest, MissingFolderIsInvalidFilename) {
  EXPECT_EQ(CodeOfConverting(dir_ / "no\\such\\quiz.tst"), 3);
}

TEST_F(WindowsFileSystemTest, FolderAsInputIsAccessDenied) {
  fs::create_directory(dir_.path() / "folder.tst");
  EXPECT_EQ(CodeOfConverting(dir_ / "folder.tst"), 5);
  EXPECT_FALSE(FileExists(dir_ / "folder.txt"));
}

TEST_F(WindowsFileSystemTest, DeviceAsInputIsAccessDenied) {
  for (const char* device : {"NUL", "\\\\.\\NUL"}) {
    EXPECT_EQ(CodeOfConverting(device), 5) << device;
  }
  // The console is refused too, or cannot even be opened where the process
  // has none (5 or 6): never read, never waited on.
  const int console = CodeOfConverting("CON");
  EXPECT_TRUE(console == 5 || console == 6) << console;
}

TEST_F(WindowsFileSystemTest, InputLockedByAnotherProgram) {
  const std::string input = Input();
  const std::wstring wide = (dir_.path() / "quiz.tst").wstring();
  HANDLE lock = ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CodeOfConverting(input), 32);
  ::CloseHandle(lock);
  EXPECT_FALSE(FileExists(dir_ / "quiz.txt"));
  ExpectUnchanged(input);
}

TEST_F(WindowsFileSystemTest, TheFileBeingReadIsNeverWrittenOver) {
  const std::string input = Input("list.txt");
  EXPECT_EQ(CodeOfConverting(input), 32);
  ExpectUnchanged(input);
}

TEST_F(WindowsFileSystemTest, TheFileBeingReadIsNeverReplaced) {
  const std::string input = Input("list.txt");
  EXPECT_EQ(CodeOfConverting(input, Writing::kWhole), 32);
  ExpectUnchanged(input);
  EXPECT_EQ(NamesIn(dir_ / ""), std::vector<std::string>{"list.txt"});
}

TEST_F(WindowsFileSystemTest, ListingOpenInAnotherProgramForWriting) {
  const std::string input = Input();
  WriteFileBytes(dir_ / "quiz.txt", "old");
  const std::wstring wide = (dir_.path() / "quiz.txt").wstring();
  HANDLE other = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  for (const Writing writing : {Writing::kInPlace, Writing::kWhole})
    EXPECT_EQ(CodeOfConverting(input, writing), 32);
  ::CloseHandle(other);
  EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), "old");
  EXPECT_EQ(NamesIn(dir_ / ""),
            (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
  ExpectUnchanged(input);
}

// One file by every spelling, in any letter case, as the file system
// compares names; another file, or none, is told apart.
TEST(WindowsIdentityTest, EverySpellingOfAFileHasItsIdentity) {
  TempDir dir;
  WriteFileBytes(dir / "quiz.tst", kTestFile);
  WriteFileBytes(dir / "other.tst", kTestFile);
  const std::optional<FileIdentity> quiz = IdentityOf(dir / "quiz.tst");
  ASSERT_TRUE(quiz);
  for (const char* same : {"QUIZ.TST", "Quiz.Tst", ".\\quiz.tst", "./QUIZ.tst"})
    EXPECT_EQ(IdentityOf(dir / same), quiz) << same;
  EXPECT_NE(IdentityOf(dir / "other.tst"), quiz);
  EXPECT_FALSE(IdentityOf(dir / "none.tst"));
  EXPECT_FALSE(IdentityOf("NUL"));
  EXPECT_EQ(IdentityOf(dir.path().string()), IdentityOf(dir / "."));
  EXPECT_EQ(NameKeyOf("Quiz.Tst"), NameKeyOf("QUIZ.TST"));
  // "Тест" and "тест", "Ґ" and "ґ".
  EXPECT_EQ(NameKeyOf("\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82.txt"),
            NameKeyOf("\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.TXT"));
  EXPECT_EQ(NameKeyOf("\xD2\x90"), NameKeyOf("\xD2\x91"));
  EXPECT_NE(NameKeyOf("a.txt"), NameKeyOf("b.txt"));
}

// The cases below need a folder prepared from outside (an immutable file or
// folder, a link to /dev/full), which wine_prepared_test.sh makes before it
// runs them; the folder comes in TST2TXT_PREPARED as a Windows path. The
// plain run leaves them out.
class PreparedWindowsFileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TST2TXT_PREPARED") == nullptr)
      GTEST_SKIP() << "needs the folder that wine_prepared_test.sh prepares";
  }

  static std::string Prepared(const std::string& name) {
    return std::string(std::getenv("TST2TXT_PREPARED")) + "\\" + name;
  }
};

TEST_F(PreparedWindowsFileSystemTest, ReadOnlyExistingListing) {
  const std::string input = Prepared("readonly\\quiz.tst");
  for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
    EXPECT_EQ(CodeOfConverting(input, writing), 5);
    EXPECT_EQ(ReadFileBytes(Prepared("readonly\\quiz.txt")), "old");
    EXPECT_EQ(NamesIn(Prepared("readonly")),
              (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
  }
  EXPECT_EQ(ReadFileBytes(input), kTestFile);
}

TEST_F(PreparedWindowsFileSystemTest, OutputFolderNotWritable) {
  const std::string input = Prepared("lockedfolder\\quiz.tst");
  for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
    EXPECT_EQ(CodeOfConverting(input, writing), 5);
    EXPECT_EQ(NamesIn(Prepared("lockedfolder")),
              std::vector<std::string>{"quiz.tst"});
  }
  EXPECT_EQ(ReadFileBytes(input), kTestFile);
}

TEST_F(PreparedWindowsFileSystemTest, DiskFull) {
  const std::string input = Prepared("full\\quiz.tst");
  const int code = CodeOfConverting(input);
  EXPECT_TRUE(code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ||
              code == 101)
      << code;
  EXPECT_EQ(ReadFileBytes(input), kTestFile);
}

}  // namespace
