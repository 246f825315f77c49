// The real file layer on Windows (run under Wine here), failing for real:
// each case checks the code, the message and that the input is unchanged.
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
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

// Another program that holds the listing open: one that writes it keeps
// it from being written either way (code 32); a viewer, which shares its
// reading and writing but not its deletion, keeps a new listing from
// being renamed over it, which is said as such before anything is
// written. The old listing stays.
TEST_F(WindowsFileSystemTest, ListingOpenInAnotherProgram) {
  const struct {
    const char* other;
    DWORD access, sharing;
    std::vector<Writing> writings;
    int code;
  } cases[] = {
      {"a writer",
       GENERIC_WRITE,
       FILE_SHARE_READ,
       {Writing::kInPlace, Writing::kWhole},
       kSharingViolation},
      {"a viewer",
       GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE,
       {Writing::kWhole},
       kFileInUse},
  };
  const std::string input = Input();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other);
    WriteFileBytes(dir_ / "quiz.txt", "old");
    const std::wstring wide = (dir_.path() / "quiz.txt").wstring();
    HANDLE other = ::CreateFileW(wide.c_str(), c.access, c.sharing, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    for (const Writing writing : c.writings)
      EXPECT_EQ(CodeOfConverting(input, writing), c.code);
    ::CloseHandle(other);
    EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), "old");
    EXPECT_EQ(NamesIn(dir_ / ""),
              (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
  }
  ExpectUnchanged(input);
}

// The DACL of the file or folder at `path` in the security descriptor
// string format, or the error code that reading it gave.
std::wstring DaclOf(const fs::path& path) {
  const HANDLE handle = ::CreateFileW(
      path.c_str(), READ_CONTROL,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return L"error " + std::to_wstring(::GetLastError());
  std::vector<char> descriptor(4096);
  DWORD needed = 0;
  const BOOL read = ::GetKernelObjectSecurity(
      handle, DACL_SECURITY_INFORMATION, descriptor.data(),
      static_cast<DWORD>(descriptor.size()), &needed);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  wchar_t* text = nullptr;
  if (!read || !::ConvertSecurityDescriptorToStringSecurityDescriptorW(
                   descriptor.data(), SDDL_REVISION_1,
                   DACL_SECURITY_INFORMATION, &text, nullptr))
    return L"error " + std::to_wstring(read ? ::GetLastError() : error);
  std::wstring dacl = text;
  ::LocalFree(text);
  return dacl;
}

// Gives the file or folder at `path` the DACL `sddl`, protected.
void SetDacl(const fs::path& path, const std::wstring& sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
      << ::GetLastError();
  const BOOL set =
      ::SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
  const DWORD error = ::GetLastError();
  ::LocalFree(descriptor);
  ASSERT_TRUE(set) << error;
}

// The user this process runs as, as a SID string.
std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return {};
  alignas(TOKEN_USER) char user[256];
  DWORD size = 0;
  const BOOL got =
      ::GetTokenInformation(token, TokenUser, user, sizeof user, &size);
  ::CloseHandle(token);
  wchar_t* text = nullptr;
  if (!got || !::ConvertSidToStringSidW(
                  reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &text))
    return {};
  std::wstring sid = text;
  ::LocalFree(text);
  return sid;
}

// A listing that only the user and the system may open, in a folder whose
// inheritable entries let everyone in: the new listing that replaces it
// keeps its DACL rather than taking the folder's, or a default one.
TEST_F(WindowsFileSystemTest, ReplacedListingKeepsItsDacl) {
  const std::wstring user = UserSid();
  ASSERT_FALSE(user.empty());
  SetDacl(dir_.path(), L"D:P(A;OICI;FA;;;WD)(A;OICI;FA;;;" + user + L")");
  const std::string input = Input();
  const fs::path listing = dir_.path() / "quiz.txt";
  WriteFileBytes(listing.string(), "old");
  SetDacl(listing, L"D:P(A;;FA;;;SY)(A;;FA;;;" + user + L")");
  const std::wstring old_dacl = DaclOf(listing);
  ASSERT_EQ(old_dacl.find(L";WD)"), std::wstring::npos) << old_dacl;
  EXPECT_EQ(CodeOfConverting(input, Writing::kWhole), 0);
  EXPECT_EQ(ReadFileBytes(listing.string()), kListing);
  EXPECT_EQ(DaclOf(listing), old_dacl);
  EXPECT_EQ(NamesIn(dir_ / ""),
            (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
  ExpectUnchanged(input);
}

// Someone who may write in `tree` swaps the test file's folder for
// another of the user's (here `victim`, moved into its place) once the
// test file is open: the folder cannot be moved while it is converted,
// and where its path is made to name another folder all the same (its
// parent moved away), the listing goes into the test file's own folder or
// nowhere. The swap is made between the opening and the writing, so the
// race is the same every time.
TEST_F(WindowsFileSystemTest, ListingStaysInTheFolderOfItsTestFile) {
  const fs::path tree = dir_.path() / "tree";
  fs::create_directories(tree / "sub");
  fs::create_directory(dir_.path() / "victim");
  WriteFileBytes((tree / "sub" / "quiz.tst").string(), kTestFile);
  WriteFileBytes((dir_.path() / "victim" / "quiz.txt").string(), "victim's");
  const std::string test_file = (tree / "sub" / "quiz.tst").string();
  const std::unique_ptr<InputFile> input =
      RealFileSystem().OpenInput(test_file);
  // The folder itself is held; its parent may be moved on some systems.
  fs::path sub_now = tree / "moved";
  if (!::MoveFileExW((tree / "sub").c_str(), sub_now.c_str(), 0)) {
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    sub_now = dir_.path() / "tree2" / "sub";
    ASSERT_TRUE(::MoveFileExW(tree.c_str(), sub_now.parent_path().c_str(), 0))
        << ::GetLastError();
    fs::create_directory(tree);
  }
  ASSERT_TRUE(::MoveFileExW((dir_.path() / "victim").c_str(),
                            (tree / "sub").c_str(), 0))
      << ::GetLastError();
  const std::string listing = (tree / "sub" / "quiz.txt").string();
  int code = 0;
  try {
    const std::unique_ptr<OutputFile> output =
        RealFileSystem().ReplaceOutput({listing, {}, {}}, *input);
    output->Write("new", 3);
    output->Close();
  } catch (const EInOutError& error) {
    code = error.ErrorCode();
  }
  input->Close();
  EXPECT_EQ(ReadFileBytes((tree / "sub" / "quiz.txt").string()), "victim's");
  EXPECT_EQ(NamesIn((tree / "sub").string()),
            std::vector<std::string>{"quiz.txt"});
  if (code == 0) {
    EXPECT_EQ(ReadFileBytes((sub_now / "quiz.txt").string()), "new");
  } else {
    EXPECT_EQ(code, kAccessDenied);
    EXPECT_EQ(NamesIn(sub_now.string()), std::vector<std::string>{"quiz.tst"});
  }
  EXPECT_EQ(ReadFileBytes((sub_now / "quiz.tst").string()), kTestFile);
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
  // ERROR_DISK_FULL, or ERROR_HANDLE_DISK_FULL: one failure, "Disk full".
  EXPECT_EQ(CodeOfConverting(input), kDiskFull);
  EXPECT_EQ(ReadFileBytes(input), kTestFile);
}

}  // namespace
