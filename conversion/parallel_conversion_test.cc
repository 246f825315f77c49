#include "parallel_conversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "converter.h"
#include "in_out_error.h"
#include "memory_files.h"

namespace {

constexpr std::size_t kLoad = 16;

// A file of `loads` loads of one title line each, that notes which thread
// read each load and can fail its `failing`-th read (from 1).
class WatchedFile : public MemoryInputFile {
 public:
  WatchedFile(std::size_t loads, bool disk_file, std::size_t failing = 0)
      : MemoryInputFile(Titles(loads), std::string::npos, disk_file),
        failing_(failing) {}

  std::size_t Read(char* buffer, std::size_t capacity) override {
    std::lock_guard<std::mutex> lock(mutex_);
    readers_.push_back(std::this_thread::get_id());
    if (readers_.size() == failing_) throw EInOutError(kGeneralFailure);
    return MemoryInputFile::Read(buffer, capacity);
  }

  // How many reads ran on a thread other than the test's.
  std::size_t ReadsElsewhere() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t count = 0;
    for (std::thread::id id : readers_)
      count += id != std::this_thread::get_id();
    return count;
  }

  // The listing of the first `loads` loads.
  static std::string Listing(std::size_t loads) {
    std::string listing;
    for (std::size_t i = 0; i < loads; ++i) {
      listing += std::string(kLoad - 7, Letter(i)) + "\r\n";
    }
    return listing;
  }

 private:
  static char Letter(std::size_t i) { return static_cast<char>('a' + i % 26); }
  // "Title=aaaaaaaaa\r", "Title=bbbbbbbbb\r", ...
  static std::string Titles(std::size_t loads) {
    std::string bytes;
    for (std::size_t i = 0; i < loads; ++i) {
      bytes += "Title=" + std::string(kLoad - 7, Letter(i)) + '\r';
    }
    return bytes;
  }

  std::size_t failing_;
  std::mutex mutex_;
  std::vector<std::thread::id> readers_;
};

// Either thread may read the next run, and the test's thread could read them
// all before the other has started. Its writes wait a little for that one,
// until it has read.
class WaitingListing : public MemoryOutputFile {
 public:
  explicit WaitingListing(WatchedFile& file) : file_(file) {}
  void Write(const char* data, std::size_t size) override {
    if (std::this_thread::get_id() == test_thread_ &&
        file_.ReadsElsewhere() == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    MemoryOutputFile::Write(data, size);
  }

 private:
  WatchedFile& file_;
  const std::thread::id test_thread_ = std::this_thread::get_id();
};

TEST(ParallelConversionTest, OnlyALargeDiskFileIsConvertedOnTwoThreads) {
  const struct {
    const char* what;
    std::size_t loads;
    bool disk_file;
    bool two_threads;
  } cases[] = {
      {"small disk file", 3, true, false},
      {"large disk file", 400, true, true},
      {"large pipe", 400, false, false},
  };
  for (const auto& c : cases) {
    WatchedFile file(c.loads, c.disk_file);
    WaitingListing listing(file);
    WriteListing(file, listing, kLoad);
    EXPECT_EQ(listing.bytes(), WatchedFile::Listing(c.loads)) << c.what;
    EXPECT_EQ(file.ReadsElsewhere() > 0, c.two_threads) << c.what;
  }
}

// The runs before the failed read are all written, in order, and then the
// failure comes with its code; nothing more is read.
TEST(ParallelConversionTest, AFailedReadFailsTheConversionInItsPlace) {
  for (std::size_t failing : {6, 7, 100, 101}) {
    WatchedFile file(400, true, failing);
    MemoryOutputFile listing;
    try {
      WriteListing(file, listing, kLoad);
      FAIL() << "no failure at read " << failing;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), kGeneralFailure);
    }
    EXPECT_EQ(listing.bytes(), WatchedFile::Listing(failing - 1)) << failing;
    EXPECT_EQ(file.position(), (failing - 1) * kLoad) << failing;
  }
}

// A write that fails on either thread fails the conversion with its code,
// after the runs before it, and both threads stop.
TEST(ParallelConversionTest, AFailedWriteFailsTheConversion) {
  class FailingListing : public MemoryOutputFile {
   public:
    explicit FailingListing(std::size_t failing) : failing_(failing) {}
    void Write(const char* data, std::size_t size) override {
      if (++writes_ == failing_) throw EInOutError(kDiskFull);
      MemoryOutputFile::Write(data, size);
    }

   private:
    std::size_t failing_;
    std::size_t writes_ = 0;
  };
  const std::string full = WatchedFile::Listing(400);
  for (std::size_t failing : {3, 10, 11, 200}) {
    WatchedFile file(400, true);
    FailingListing listing(failing);
    try {
      WriteListing(file, listing, kLoad);
      FAIL() << "no failure at write " << failing;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), kDiskFull);
    }
    EXPECT_EQ(full.compare(0, listing.bytes().size(), listing.bytes()), 0)
        << failing;
    EXPECT_LT(listing.bytes().size(), full.size()) << failing;
  }
}

// A line longer than the buffer, past the first runs, ends the part on two
// threads: it is gathered in order, and so is everything after it.
TEST(ParallelConversionTest, ALongLineIsGatheredOnOneThread) {
  std::string file;
  std::string listing;
  for (int i = 1; i <= 300; ++i) {
    const std::string text =
        i % 100 == 0 ? std::string(200, 'x') + std::to_string(i) : "q";
    file += "[Question]\r\nQuestionLine=" + text + "\r\n";
    // Written at the next question's start: the last is never closed.
    if (i < 300) listing += std::to_string(i) + ".  " + text + "\r\n";
  }
  EXPECT_EQ(ListingOf(file, 64, std::string::npos, ReadAs::kDiskFile), listing);
}

// A run's questions get room for numbers of the size expected when it is
// read; where the numbers grow a digit, within the run or in the runs
// before it, the room is wrong, and the numbers must come out all the same.
TEST(ParallelConversionTest, NumbersComeOutRightWhereTheyGrowADigit) {
  std::string file;
  std::string listing;
  for (int i = 1; i <= 1200; ++i) {
    file += "[Question]\r\nQuestionLine=q\r\n";
    if (i < 1200) listing += std::to_string(i) + ".  q\r\n";
  }
  for (std::size_t buffer_size : {64, 100, 1000}) {
    EXPECT_EQ(
        ListingOf(file, buffer_size, std::string::npos, ReadAs::kDiskFile),
        listing)
        << buffer_size;
  }
}

}  // namespace
