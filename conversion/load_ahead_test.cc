#include "load_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "in_out_error.h"
#include "line_reader.h"
#include "memory_files.h"

namespace {

constexpr std::size_t kLoad = 16;

// A file of `loads` full loads that notes which thread read each, and can
// fail its `failing`-th read (from 1). Read on another thread, each read
// takes a few milliseconds, so that one is under way when the test acts.
class WatchedFile : public MemoryInputFile {
 public:
  WatchedFile(std::size_t loads, bool disk_file, std::size_t failing = 0)
      : MemoryInputFile(Lines(loads), std::string::npos, disk_file),
        failing_(failing) {}

  std::size_t Read(char* buffer, std::size_t capacity) override {
    std::lock_guard<std::mutex> lock(mutex_);
    readers_.push_back(std::this_thread::get_id());
    if (readers_.size() == failing_) throw EInOutError(kGeneralFailure);
    if (std::this_thread::get_id() != owner_) {
      reading_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      reading_ = false;
    }
    return MemoryInputFile::Read(buffer, capacity);
  }

  bool reading() const { return reading_; }

  // How many reads ran on a thread other than the test's.
  std::size_t ReadsElsewhere() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t count = 0;
    for (std::thread::id id : readers_)
      count += id != std::this_thread::get_id();
    return count;
  }

 private:
  // Lines of a load each: "a...\r", "b...\r", ...
  static std::string Lines(std::size_t loads) {
    std::string bytes;
    for (std::size_t i = 0; i < loads; ++i) {
      bytes += std::string(kLoad - 1, static_cast<char>('a' + i % 26)) + '\r';
    }
    return bytes;
  }

  std::size_t failing_;
  const std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<bool> reading_{false};
  std::mutex mutex_;
  std::vector<std::thread::id> readers_;
};

void ReadToTheEnd(LineReader& reader) {
  LineReader::Run run;
  while (reader.ReadRun(&run)) {
  }
}

TEST(LoadAheadTest, OnlyALargeDiskFileIsReadOnAnotherThread) {
  const struct {
    const char* what;
    std::size_t loads;
    bool disk_file;
    bool read_ahead;
  } cases[] = {
      {"small disk file", 3, true, false},
      {"large disk file", 40, true, true},
      {"large pipe", 40, false, false},
  };
  for (const auto& c : cases) {
    WatchedFile file(c.loads, c.disk_file);
    {
      LineReader reader(file, kLoad);
      ReadToTheEnd(reader);
    }
    EXPECT_EQ(file.ReadsElsewhere() > 0, c.read_ahead) << c.what;
    EXPECT_EQ(file.position(), c.loads * kLoad) << c.what;
  }
}

// The lines before the failed read are all handed over, then the failure
// comes, with its code, as it would from a read in turn.
TEST(LoadAheadTest, AFailedReadAheadFailsTheReaderInItsPlace) {
  WatchedFile file(40, true, 20);
  LineReader reader(file, kLoad);
  std::size_t lines = 0;
  LineReader::Run run;
  try {
    while (reader.ReadRun(&run)) ++lines;
    FAIL() << "no failure";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), kGeneralFailure);
  }
  EXPECT_EQ(lines, 19u);
  EXPECT_GT(file.ReadsElsewhere(), 0u);
}

// A conversion that fails elsewhere stops reading at once: the reader is
// destroyed with a load under way, which it waits for, since the load goes
// into the reader's memory; and nothing more is read.
TEST(LoadAheadTest, StoppingEarlyWaitsForTheLoadUnderWay) {
  for (std::size_t taken : {5, 6, 7, 20}) {
    WatchedFile file(40, true);
    {
      LineReader reader(file, kLoad);
      LineReader::Run run;
      for (std::size_t i = 0; i < taken; ++i) ASSERT_TRUE(reader.ReadRun(&run));
    }
    EXPECT_FALSE(file.reading()) << taken;
    EXPECT_LE(file.position(), (taken + 1) * kLoad) << taken;
  }
}

}  // namespace
