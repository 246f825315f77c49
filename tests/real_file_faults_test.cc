// The real file layer on Linux, with the disk failing underneath it: a full
// file system, a folder that goes away or turns read-only, an input changed
// while it is read, pipes and devices as input. Each case checks the
// outcome and that the conversion left the input as it was. The cases of a
// full or read-only disk need root to set up (root_only.h); a case that
// cannot be set up otherwise fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "converter.h"
#include "file_system.h"
#include "in_out_error.h"
#include "real_file_test.h"
#include "reference_model.h"
#include "root_only.h"
#include "temp_dir.h"
#include "tmpfs.h"

namespace {

namespace fs = std::filesystem;

const std::string kTestFile = "Title=T\r\nQuestionLine=q\r\n[End]\r\n";
const std::string kListing = "T\r\n1.  q\r\n";

// A test file of about `size` bytes whose listing is nearly as large.
std::string LargeTestFile(std::size_t size) {
  std::string file;
  for (int i = 0; file.size() < size; ++i) {
    file += "Title=title " + std::to_string(i) + std::string(200, 't') + "\r\n";
    file += "QuestionLine=question " + std::to_string(i) + "\r\n[End]\r\n";
  }
  return file;
}

void RunOrThrow(const std::string& command) {
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("cannot set up the case: " + command);
}

// The real file system with a hook after the input is opened and before
// each read, to change the disk in the middle of a conversion. It counts
// the bytes that the reads brought in.
class HookedFileSystem : public FileSystem {
 public:
  std::function<void()> after_open_input = [] {};
  std::function<void(int read_no)> before_read = [](int) {};
  std::size_t bytes_read = 0;

  std::unique_ptr<InputFile> OpenInput(const std::string& path) override {
    auto input =
        std::make_unique<HookedInput>(*this, RealFileSystem().OpenInput(path));
    after_open_input();
    return input;
  }
  std::unique_ptr<OutputFile> CreateOutput(
      const std::string& path, const InputFile& being_read) override {
    const auto& hooked = dynamic_cast<const HookedInput&>(being_read);
    return RealFileSystem().CreateOutput(path, *hooked.real);
  }
  std::unique_ptr<OutputFile> ReplaceOutput(
      const OutputPlace& place, const InputFile& being_read) override {
    const auto& hooked = dynamic_cast<const HookedInput&>(being_read);
    return RealFileSystem().ReplaceOutput(place, *hooked.real);
  }

 private:
  struct HookedInput : InputFile {
    HookedInput(HookedFileSystem& files, std::unique_ptr<InputFile> file)
        : files(files), real(std::move(file)) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
      files.before_read(++reads);
      const std::size_t got = real->Read(buffer, capacity);
      files.bytes_read += got;
      return got;
    }
    void Close() override { real->Close(); }
    bool IsDiskFile() const override { return real->IsDiskFile(); }

    HookedFileSystem& files;
    std::unique_ptr<InputFile> real;
    int reads = 0;
  };
};

bool IsPrefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0;
}

class RealFileFaultTest : public testing::Test {
 protected:
  TempDir dir_;
};

// Cases on a small tmpfs of their own, or with immutable folders.
class RootFileFaultTest : public RealFileFaultTest {
 protected:
  void SetUp() override { TST2TXT_NEED_ROOT("mount a tmpfs and chattr"); }
};

TEST_F(RootFileFaultTest, DiskFullInTheMiddleOfALargeListing) {
  // The test file takes about half the file system, so its listing, nearly
  // as large, fills the rest after several pieces.
  const std::string test_file = LargeTestFile(560 * 1024);
  const std::string full_listing = ReferenceListing(test_file);
  {
    SCOPED_TRACE("in place: the listing keeps what reached it");
    Tmpfs disk(dir_ / "disk", "1m");
    const std::string input = disk / "quiz.tst";
    WriteFileBytes(input, test_file);
    EXPECT_EQ(CodeOfConverting(input), 101);
    const std::string listing = ReadFileBytes(disk / "quiz.txt");
    EXPECT_GT(listing.size(), 0u);
    EXPECT_LT(listing.size(), full_listing.size());
    EXPECT_TRUE(IsPrefix(listing, full_listing)) << "the listing is garbled";
    EXPECT_EQ(ReadFileBytes(input), test_file);
  }
  {
    SCOPED_TRACE("replaced whole: the old listing stays as it was");
    Tmpfs disk(dir_ / "disk", "1m");
    const std::string input = disk / "quiz.tst";
    WriteFileBytes(input, test_file);
    WriteFileBytes(disk / "quiz.txt", kListing);
    EXPECT_EQ(CodeOfConverting(input, Writing::kWhole), 101);
    EXPECT_EQ(ReadFileBytes(disk / "quiz.txt"), kListing);
    EXPECT_EQ(NamesIn(disk / ""),
              (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
    EXPECT_EQ(ReadFileBytes(input), test_file);
  }
}

TEST_F(RootFileFaultTest, OutputFolderGoneOrReadOnlyOnceTheInputIsOpen) {
  // Each setup runs between the open of the input and the creation of the
  // listing, on a folder that holds both; the input lives on as a hard
  // link in `keep`, to be checked afterwards.
  const struct {
    const char* what;
    std::function<void(Tmpfs&, const std::string& folder)> setup;
    int code;
  } cases[] = {
      {"folder removed",
       [](Tmpfs&, const std::string& folder) { fs::remove_all(folder); }, 2},
      {"folder made immutable",
       [](Tmpfs&, const std::string& folder) {
         RunOrThrow("chattr +i " + folder);
       },
       5},
      {"file system remounted read-only",
       [](Tmpfs& disk, const std::string&) { disk.RemountReadOnly(); }, 5},
  };
  for (const auto& c : cases)
    for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(writing == Writing::kWhole ? "replaced whole" : "in place");
      Tmpfs disk(dir_ / "disk", "1m");
      const std::string folder = disk / "work";
      fs::create_directories(folder);
      fs::create_directories(disk / "keep");
      const std::string input = folder + "/quiz.tst";
      WriteFileBytes(input, kTestFile);
      fs::create_hard_link(input, disk / "keep/quiz.tst");

      HookedFileSystem files;
      files.after_open_input = [&] { c.setup(disk, folder); };
      EXPECT_EQ(CodeOfConverting(input, writing, files), c.code);
      if (fs::exists(folder)) {
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"quiz.tst"});
      }
      EXPECT_EQ(ReadFileBytes(disk / "keep/quiz.tst"), kTestFile);
      ::system(("chattr -i " + folder + " 2>/dev/null").c_str());
    }
}

TEST_F(RealFileFaultTest, FolderRemovedWhileTheListingIsWritten) {
  // The open files live on without their names, as POSIX has it: the
  // conversion finishes, and the input's content is untouched.
  const std::string folder = dir_ / "work";
  fs::create_directory(folder);
  const std::string test_file = LargeTestFile(1024 * 1024);
  const std::string input = folder + "/quiz.tst";
  WriteFileBytes(input, test_file);
  fs::create_hard_link(input, dir_ / "kept.tst");

  HookedFileSystem files;
  files.before_read = [&](int read_no) {
    if (read_no == 2) fs::remove_all(folder);
  };
  EXPECT_EQ(CodeOfConverting(input, Writing::kInPlace, files), 0);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(ReadFileBytes(dir_ / "kept.tst"), test_file);
}

TEST_F(RealFileFaultTest, InputTruncatedWhileItIsRead) {
  // The file ends before the size it had at the open: its listing would be
  // cut, so the conversion fails, and a listing replaced whole stays as it
  // was. The conversion cuts nothing itself.
  const std::string test_file = LargeTestFile(4 * 1024 * 1024);
  for (const Writing writing : {Writing::kInPlace, Writing::kWhole}) {
    SCOPED_TRACE(writing == Writing::kWhole ? "replaced whole" : "in place");
    const std::string input = dir_ / "quiz.tst";
    WriteFileBytes(input, test_file);
    WriteFileBytes(dir_ / "quiz.txt", kListing);
    std::size_t cut_at = 0;

    HookedFileSystem files;
    files.before_read = [&](int read_no) {
      if (read_no != 2) return;
      cut_at = files.bytes_read + 1000;
      ASSERT_EQ(::truncate(input.c_str(), static_cast<off_t>(cut_at)), 0);
    };
    EXPECT_EQ(CodeOfConverting(input, writing, files), kFileChanged);
    ASSERT_LT(cut_at, test_file.size()) << "the file was read in one go";
    EXPECT_EQ(files.bytes_read, cut_at);
    if (writing == Writing::kWhole) {
      EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), kListing);
    }
    EXPECT_EQ(NamesIn(dir_ / ""),
              (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
    EXPECT_EQ(ReadFileBytes(input), test_file.substr(0, cut_at));
  }
}

TEST_F(RealFileFaultTest, InputReplacedWhileItIsRead) {
  // The conversion goes on reading the file it opened; the one put in its
  // place is not touched.
  const std::string test_file = LargeTestFile(4 * 1024 * 1024);
  const std::string input = dir_ / "quiz.tst";
  WriteFileBytes(input, test_file);

  HookedFileSystem files;
  files.before_read = [&](int read_no) {
    if (read_no != 2) return;
    WriteFileBytes(dir_ / "new.tst", kTestFile);
    fs::rename(dir_ / "new.tst", input);
  };
  EXPECT_EQ(CodeOfConverting(input, Writing::kInPlace, files), 0);
  EXPECT_EQ(files.bytes_read, test_file.size());
  EXPECT_EQ(ReadFileBytes(dir_ / "quiz.txt"), ReferenceListing(test_file));
  EXPECT_EQ(ReadFileBytes(input), kTestFile);
}

TEST_F(RealFileFaultTest, AFifoIsReadToItsWritersEnd) {
  // The test's own read-write end makes the pipe have a writer from the
  // start, so the conversion cannot see an end before the data.
  const std::string test_file = LargeTestFile(1024 * 1024);
  const std::string fifo = dir_ / "pipe.tst";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  std::thread feed([&] {
    for (std::size_t done = 0; done < test_file.size();) {
      const ssize_t put =
          ::write(writer, test_file.data() + done, test_file.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    ::close(writer);
  });
  const int code = CodeOfConverting(fifo);
  feed.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "pipe.txt"), ReferenceListing(test_file));
}

TEST_F(RealFileFaultTest, DevicesAreRefusedBeforeAnythingIsWritten) {
  // Through a link, so that the listing's name falls in the test's folder:
  // an empty device, endless ones, one that fails writes, a terminal. The
  // empty one comes first and the first failure stops the case: were
  // devices read, the endless ones would never finish.
  for (const char* device :
       {"/dev/null", "/dev/zero", "/dev/urandom", "/dev/full", "/dev/tty"}) {
    SCOPED_TRACE(device);
    if (!fs::exists(device)) continue;
    const std::string link = dir_ / "device.tst";
    fs::remove(link);
    fs::create_symlink(device, link);
    ASSERT_EQ(CodeOfConverting(link), 5);
    EXPECT_FALSE(FileExists(dir_ / "device.txt"));
  }
}

}  // namespace
