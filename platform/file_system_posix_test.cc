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
constexpr uid_t kNobody = 65534;

int CodeOfConvertingUnprivileged(const std::string& path,
                                 Writing writing = Writing::kInPlace) {
  if (::geteuid() != 0) return CodeOfConverting(path, writing);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    ::_exit(CodeOfConverting(path, writing) & 0xFF);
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

// Replaced whole too: a rename over it would need only the folder's
// permission, but the listing's owner made it read-only. Root, whom no
// permission bit stops, is refused it too.
TEST_F(PosixFileSystemTest, ReadOnlyExistingListing) {
  const std::string input = Input();
  const std::string listing = dir_ / "quiz.txt";
  for (const bool unprivileged : {true, false}) {
    for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
      SCOPED_TRACE(unprivileged ? "unprivileged" : "as this user");
      WriteFileBytes(listing, "old");
      ::chmod(dir_.path().c_str(), 0777);
      ::chmod(input.c_str(), 0644);
      ::chmod(listing.c_str(), 0444);
      EXPECT_EQ(unprivileged ? CodeOfConvertingUnprivileged(input, writing)
                             : CodeOfConverting(input, writing),
                5);
      EXPECT_EQ(ReadFileBytes(listing), "old");
      EXPECT_EQ(NamesIn(dir_ / ""),
                (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
      ExpectUnchanged(input);
      ::chmod(listing.c_str(), 0644);
    }
  }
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
    for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
      SCOPED_TRACE(c.how);
      TempDir dir;
      const std::string input = c.setup(dir);
      const std::vector<std::string> names = NamesIn(dir / "");
      EXPECT_EQ(CodeOfConverting(input, writing), 32);
      EXPECT_EQ(ReadFileBytes(input), kTestFile);
      EXPECT_EQ(NamesIn(dir / ""), names);
    }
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
    for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
      SCOPED_TRACE(what);
      fs::remove(listing);
      make();
      const auto type = fs::symlink_status(listing).type();
      EXPECT_EQ(CodeOfConverting(input, writing), 5);
      EXPECT_EQ(fs::symlink_status(listing).type(), type);
      EXPECT_EQ(NamesIn(dir_ / ""),
                (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
      ExpectUnchanged(input);
    }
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
    for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
      EXPECT_EQ(CodeOfConverting(input, writing), 5);
      EXPECT_TRUE(fs::is_symlink(listing));
      EXPECT_EQ(fs::read_symlink(listing), target);
      EXPECT_EQ(fs::exists(target), target_exists);
      if (target_exists) {
        EXPECT_EQ(ReadFileBytes(target), before);
      }
      ExpectUnchanged(input);
    }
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

// A file whose size reads 0 may hold bytes all the same, as the files of
// /proc do: it is read to its end.
TEST(PosixInputTest, AFileOfSizeZeroIsReadToItsEnd) {
  const std::string path = "/proc/self/status";
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  ASSERT_EQ(info.st_size, 0);
  std::unique_ptr<InputFile> file = RealFileSystem().OpenInput(path);
  std::string read;
  char buffer[512];
  while (const std::size_t got = file->Read(buffer, sizeof buffer))
    read.append(buffer, got);
  file->Close();
  EXPECT_NE(read.find("\nPid:"), std::string::npos) << read;
}

// A hard link to a listing that is replaced is another file from then on,
// and keeps the old one.
TEST_F(PosixFileSystemTest, AHardLinkToAReplacedListingKeepsTheOld) {
  const std::string input = Input();
  WriteFileBytes(dir_ / "quiz.txt", "old listing\r\n");
  fs::create_hard_link(dir_ / "quiz.txt", dir_ / "other-name.txt");
  EXPECT_EQ(CodeOfConverting(input, Writing::kWhole), 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), kListing);
  EXPECT_EQ(ReadFileBytes(dir_ / "other-name.txt"), "old listing\r\n");
  ExpectUnchanged(input);
}

// Two runs at once: a listing that another run made at a name that was
// free when this one began is replaced whole by this one's, never joined.
TEST_F(PosixFileSystemTest, AListingMadeMeanwhileIsReplacedWhole) {
  const std::string input = Input();
  const std::string listing = dir_ / "quiz.txt";
  std::unique_ptr<InputFile> file = RealFileSystem().OpenInput(input);
  std::unique_ptr<OutputFile> output =
      RealFileSystem().ReplaceOutput({listing, {}, {}}, *file);
  output->Write("new\r\n", 5);
  WriteFileBytes(listing, "the other run's listing\r\n");
  output->Close();
  EXPECT_EQ(ReadFileBytes(listing), "new\r\n");
  EXPECT_EQ(NamesIn(dir_ / ""),
            (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
  ExpectUnchanged(input);
}

// A listing converted again over one that is the same is kept as it is,
// dated now: no new file, so none of the cost of making one and freeing
// the old. Any other is replaced, whole, wherever it starts to differ,
// and however many writes the listing takes (its buffer holds 256 KiB).
TEST_F(PosixFileSystemTest, AListingThatComesOutTheSameIsKept) {
  std::string test_file, listing;
  for (int i = 0; i < 20000; ++i) {
    test_file += "QuestionLine=question " + std::to_string(i) + "\r\n[End]\r\n";
    listing +=
        std::to_string(i + 1) + ".  question " + std::to_string(i) + "\r\n";
  }
  const std::string input = dir_ / "quiz.tst";
  const std::string output = dir_ / "quiz.txt";
  WriteFileBytes(input, test_file);
  const struct {
    const char* what;
    std::string old;
    bool kept;
  } cases[] = {
      {"the same", listing, true},
      {"a start of it", listing.substr(0, 300000), false},
      {"longer", listing + "more\r\n", false},
      {"different in the second write",
       listing.substr(0, 300000) + "x" + listing.substr(300001), false},
      {"different at the end", listing.substr(0, listing.size() - 1) + "x",
       false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(output, c.old);
    const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, output.c_str(), long_ago, 0), 0);
    struct stat before, after;
    ASSERT_EQ(::stat(output.c_str(), &before), 0);
    EXPECT_EQ(CodeOfConverting(input, Writing::kWhole), 0);
    ASSERT_EQ(::stat(output.c_str(), &after), 0);
    EXPECT_EQ(ReadFileBytes(output), listing);
    EXPECT_EQ(after.st_ino == before.st_ino, c.kept);
    EXPECT_GT(after.st_mtime, 1000);
    EXPECT_EQ(NamesIn(dir_ / ""),
              (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
  }
  EXPECT_EQ(ReadFileBytes(input), test_file);
}

// As an editor that replaces a file: root converting a user's folder
// leaves the user's listings theirs, with their permission bits.
TEST_F(PosixFileSystemTest, AReplacedListingKeepsItsOwnerAndMode) {
  const std::string input = Input();
  const std::string listing = dir_ / "quiz.txt";
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? kNobody : ::geteuid();
  const gid_t group = root ? kNobody : ::getegid();
  for (const mode_t mode : {0600, 0640, 0604}) {
    SCOPED_TRACE(mode);
    WriteFileBytes(listing, "old");
    ASSERT_EQ(::chown(listing.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(listing.c_str(), mode), 0);
    EXPECT_EQ(CodeOfConverting(input, Writing::kWhole), 0);
    struct stat info;
    ASSERT_EQ(::stat(listing.c_str(), &info), 0);
    EXPECT_EQ(ReadFileBytes(listing), kListing);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
  }
  ExpectUnchanged(input);
}

// -r -o DIR makes the folders under DIR: a link planted among them (in a
// shared DIR anyone can) is refused, named, and nothing is written where
// it points.
TEST_F(PosixFileSystemTest, ALinkAmongTheFoldersMadeIsNeverFollowed) {
  const std::string input = Input();
  const std::string shared = dir_ / "shared";
  const std::string victim = dir_ / "victim";
  const struct {
    const char* below;
    const char* link;  // made in `shared`, to `victim`
    const char* refused;
  } cases[] = {
      {"sub/quiz.txt", "sub", "sub"},
      {"real/sub/quiz.txt", "real/sub", "real/sub"},
      {"sub/deeper/quiz.txt", "sub", "sub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.below);
    fs::remove_all(shared);
    fs::remove_all(victim);
    fs::create_directories(victim);
    fs::create_directories(fs::path(shared) / c.link);
    fs::remove(fs::path(shared) / c.link);
    fs::create_directory_symlink(victim, fs::path(shared) / c.link);
    std::unique_ptr<InputFile> file = RealFileSystem().OpenInput(input);
    try {
      RealFileSystem().ReplaceOutput({shared + "/" + c.below, shared, c.below},
                                     *file);
      ADD_FAILURE() << "written through the link";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), 5);
      EXPECT_EQ(error.path(), shared + "/" + c.refused);
    }
    EXPECT_TRUE(fs::is_empty(victim));
    EXPECT_TRUE(fs::is_symlink(fs::path(shared) / c.link));
  }
  // With no link, the folders are made and the listing written there.
  fs::remove_all(shared);
  fs::create_directory(shared);
  std::unique_ptr<InputFile> file = RealFileSystem().OpenInput(input);
  std::unique_ptr<OutputFile> output = RealFileSystem().ReplaceOutput(
      {shared + "/a/b/quiz.txt", shared, "a/b/quiz.txt"}, *file);
  output->Write("x", 1);
  output->Close();
  EXPECT_EQ(ReadFileBytes(shared + "/a/b/quiz.txt"), "x");
  EXPECT_EQ(NamesIn(shared + "/a/b"), std::vector<std::string>{"quiz.txt"});
  ExpectUnchanged(input);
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
