// The real file layer on POSIX systems, failing for real: each case sets up
// the failure on disk and checks the code, the message and that the input
// file is unchanged.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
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

// Root reads and writes whatever the permission bits say, so a case that
// needs "access denied" converts as an unprivileged user, in a child.
int CodeOfConvertingUnprivileged(const std::string& path) {
  if (::geteuid() != 0) return CodeOfConverting(path);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    ::_exit(CodeOfConverting(path) & 0xFF);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) {
    ADD_FAILURE() << "could not drop privileges to set up the case";
    return -1;
  }
  return WEXITSTATUS(status);
}

using PosixFileSystemTest = RealFileTest;

TEST_F(PosixFileSystemTest, ConvertsBesideTheInput) {
  const std::string input = Input("quiz.part1.tst");
  EXPECT_EQ(ConvertTestFile(input), dir_ / "quiz.txt");
  EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), kListing);
  ExpectUnchanged(input);
}

TEST_F(PosixFileSystemTest, ReplacesAnExistingLongerListing) {
  const std::string input = Input();
  WriteFileBytes(dir_ / "quiz.txt", std::string(10000, 'o'));
  ConvertTestFile(input);
  EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), kListing);
  ExpectUnchanged(input);
}

TEST_F(PosixFileSystemTest, MissingInput) {
  EXPECT_EQ(CodeOfConverting(dir_ / "missing.tst"), 2);
  EXPECT_FALSE(FileExists(dir_ / "missing.txt"));
}

TEST_F(PosixFileSystemTest, MissingFolderIsNotFound) {
  EXPECT_EQ(CodeOfConverting(dir_ / "no/such/quiz.tst"), 2);
}

TEST_F(PosixFileSystemTest, FileUsedAsFolderIsInvalidFilename) {
  const std::string input = Input();
  EXPECT_EQ(CodeOfConverting(input + "/quiz.tst"), 3);
  ExpectUnchanged(input);
}

TEST_F(PosixFileSystemTest, FolderAsInputIsAccessDeniedAndMakesNoOutput) {
  fs::create_directory(dir_.path() / "folder.tst");
  EXPECT_EQ(CodeOfConverting(dir_ / "folder.tst"), 5);
  EXPECT_FALSE(FileExists(dir_ / "folder.txt"));
}

TEST_F(PosixFileSystemTest, UnreadableInputMakesNoOutput) {
  const std::string input = Input();
  ::chmod(dir_.path().c_str(), 0777);
  ::chmod(input.c_str(), 0);
  EXPECT_EQ(CodeOfConvertingUnprivileged(input), 5);
  EXPECT_FALSE(FileExists(dir_ / "quiz.txt"));
  ::chmod(input.c_str(), 0644);
  ExpectUnchanged(input);
}

TEST_F(PosixFileSystemTest, OutputFolderNotWritable) {
  const std::string input = Input();
  ::chmod(input.c_str(), 0644);
  ::chmod(dir_.path().c_str(), 0555);
  EXPECT_EQ(CodeOfConvertingUnprivileged(input), 5);
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_FALSE(FileExists(dir_ / "quiz.txt"));
  ExpectUnchanged(input);
}

TEST_F(PosixFileSystemTest, ReadOnlyExistingListing) {
  const std::string input = Input();
  const std::string listing = dir_ / "quiz.txt";
  WriteFileBytes(listing, "old");
  ::chmod(dir_.path().c_str(), 0777);
  ::chmod(input.c_str(), 0644);
  ::chmod(listing.c_str(), 0444);
  EXPECT_EQ(CodeOfConvertingUnprivileged(input), 5);
  EXPECT_EQ(ReadFileBytes(listing), "old");
  ExpectUnchanged(input);
}

// One file by every spelling: through a link to it or to a folder on its
// way, by a hard link; another file, or none, is told apart. Names keep
// their letter case.
TEST(PosixIdentityTest, EverySpellingOfAFileHasItsIdentity) {
  TempDir dir;
  WriteFileBytes(dir / "a.tst", kTestFile);
  WriteFileBytes(dir / "b.tst", kTestFile);
  fs::create_symlink("a.tst", dir.path() / "link.tst");
  fs::create_hard_link(dir.path() / "a.tst", dir.path() / "hard.tst");
  fs::create_directory_symlink(".", dir.path() / "here");
  const std::optional<FileIdentity> a = IdentityOf(dir / "a.tst");
  ASSERT_TRUE(a);
  for (const char* same : {"link.tst", "hard.tst", "here/a.tst", "./a.tst"})
    EXPECT_EQ(IdentityOf(dir / same), a) << same;
  EXPECT_NE(IdentityOf(dir / "b.tst"), a);
  EXPECT_FALSE(IdentityOf(dir / "A.tst"));
  EXPECT_FALSE(IdentityOf(dir / "none.tst"));
  EXPECT_EQ(IdentityOf(dir / "here"), IdentityOf(dir.path().string()));
  EXPECT_EQ(NameKeyOf("Quiz.Tst"), "Quiz.Tst");
}

TEST(PosixSameFileTest, TheFileBeingReadIsNeverWrittenOver) {
  // Each setup writes the test file and returns the path to convert, whose
  // listing path leads back to that same file.
  const struct {
    const char* how;
    std::function<std::string(const TempDir&)> setup;
  } cases[] = {
      {"by path",
       [](const TempDir& dir) {
         WriteFileBytes(dir / "list.txt", kTestFile);
         return dir / "list.txt";
       }},
      {"by a hard link at the listing's name",
       [](const TempDir& dir) {
         WriteFileBytes(dir / "quiz.tst", kTestFile);
         fs::create_hard_link(dir / "quiz.tst", dir / "quiz.txt");
         return dir / "quiz.tst";
       }},
      {"by a symbolic link at the listing's name",
       [](const TempDir& dir) {
         WriteFileBytes(dir / "quiz.tst", kTestFile);
         fs::create_symlink(dir / "quiz.tst", dir / "quiz.txt");
         return dir / "quiz.tst";
       }},
      {"by a symbolic link as the input",
       [](const TempDir& dir) {
         WriteFileBytes(dir / "quiz.txt", kTestFile);
         fs::create_symlink(dir / "quiz.txt", dir / "quiz.tst");
         return dir / "quiz.tst";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    const std::string input = c.setup(dir);
    EXPECT_EQ(CodeOfConverting(input), 32);
    EXPECT_EQ(ReadFileBytes(input), kTestFile);
  }
}

// A listing is a regular file: anything else at its name is refused at
// once and left as it is. A FIFO would wait for a reader, a device would
// take the listing somewhere else. (A full disk is made with a small
// tmpfs in the real-file fault tests.)
TEST_F(PosixFileSystemTest, AnythingButAFileAtTheListingsNameIsRefused) {
  const std::string input = Input();
  const std::string listing = dir_ / "quiz.txt";
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"/dev/full", [&] { fs::create_symlink("/dev/full", listing); }},
      {"/dev/null", [&] { fs::create_symlink("/dev/null", listing); }},
      {"a FIFO with no reader",
       [&] { ASSERT_EQ(::mkfifo(listing.c_str(), 0600), 0); }},
      {"a folder", [&] { fs::create_directory(listing); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    fs::remove(listing);
    make();
    const auto type = fs::symlink_status(listing).type();
    EXPECT_EQ(CodeOfConverting(input), 5);
    EXPECT_EQ(fs::symlink_status(listing).type(), type);
    ExpectUnchanged(input);
  }
}

// A symbolic link at the listing's name is never written through: in a
// shared folder anyone could plant one pointing at a file of the user's,
// or of root's. The link and what it points at stay as they were.
TEST_F(PosixFileSystemTest, ASymbolicLinkAtTheListingsNameIsRefused) {
  const std::string input = Input();
  const std::string listing = dir_ / "quiz.txt";
  const std::string target = dir_ / "precious";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"to a file", [&] { WriteFileBytes(target, "keep me\n"); }},
      {"to nothing", [] {}},
      {"to a link to a file",
       [&] {
         WriteFileBytes(dir_ / "file", "keep me too\n");
         fs::create_symlink(dir_ / "file", target);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(listing);
    fs::remove(target);
    fs::remove(dir_ / "file");
    c.make();
    const bool target_exists = fs::exists(target);
    const std::string before = target_exists ? ReadFileBytes(target) : "";
    fs::create_symlink(target, listing);
    EXPECT_EQ(CodeOfConverting(input), 5);
    EXPECT_TRUE(fs::is_symlink(listing));
    EXPECT_EQ(fs::read_symlink(listing), target);
    EXPECT_EQ(fs::exists(target), target_exists);
    if (target_exists) {
      EXPECT_EQ(ReadFileBytes(target), before);
    }
    ExpectUnchanged(input);
  }
}

// A regular file is read up to the size it had when it was opened: one
// that another program keeps appending to would be read until the disk
// is full.
TEST_F(PosixFileSystemTest, WhatIsAppendedAfterTheOpenIsNotRead) {
  const std::string input = Input();
  std::unique_ptr<InputFile> file = RealFileSystem().OpenInput(input);
  const std::string appended = "Title=Later\r\n";
  {
    std::ofstream more(input, std::ios::binary | std::ios::app);
    more << appended;
  }
  std::string read;
  char buffer[7];
  while (const std::size_t got = file->Read(buffer, sizeof buffer))
    read.append(buffer, got);
  file->Close();
  EXPECT_EQ(read, kTestFile);
  EXPECT_EQ(ReadFileBytes(input), kTestFile + appended);
}

// Only a regular file's loads are read full: a FIFO's reads can wait
// forever for the rest.
TEST_F(PosixFileSystemTest, OnlyARegularFileIsADiskFile) {
  const std::string fifo = dir_ / "pipe.tst";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR);  // so the open is quick
  ASSERT_GE(writer, 0);
  EXPECT_FALSE(RealFileSystem().OpenInput(fifo)->IsDiskFile());
  ::close(writer);
  EXPECT_TRUE(RealFileSystem().OpenInput(Input())->IsDiskFile());
}

// Reads wait for data as it comes.
TEST_F(PosixFileSystemTest, AFifoIsReadAsItsWriterWrites) {
  const std::string fifo = dir_ / "pipe.tst";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading and writing, it counts as a writer from now on, and
  // its open does not wait for a reader.
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  std::thread late([writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string first = "Title=Late\r\n[Question]\r\nQuestionLine=Q1";
    EXPECT_EQ(::write(writer, first.data(), first.size()),
              static_cast<ssize_t>(first.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::write(writer, "\r\n[End]\r\n", 9), 9);
    ::close(writer);
  });
  const int code = CodeOfConverting(fifo);
  late.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "pipe.txt"), "Late\r\n1.  Q1\r\n");
}

// As cat does: the open waits for a writer, so a writer that comes late
// still gets its whole listing, never an empty one.
TEST_F(PosixFileSystemTest, AFifoWaitsForAWriterThatComesLate) {
  const std::string fifo = dir_ / "pipe.tst";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread late([&fifo] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    const std::string test_file = "Title=Late\r\n";
    EXPECT_EQ(::write(writer, test_file.data(), test_file.size()),
              static_cast<ssize_t>(test_file.size()));
    ::close(writer);
  });
  const int code = CodeOfConverting(fifo);
  late.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "pipe.txt"), "Late\r\n");
}

}  // namespace
