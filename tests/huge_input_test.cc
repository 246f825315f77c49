// A test file of 1 GiB of random bytes: the conversion gives a listing or an
// error, never a crash, with memory that does not grow with the input, and
// leaves the file as it was. Run by root, the file lives on a tmpfs of its
// own, so that the test waits on the conversion rather than on the disk; a
// normal user, who cannot mount one, gets the same case in the temporary
// folder. Still slow, so it is a test of its own, labelled "slow".
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "converter.h"
#include "in_out_error.h"
#include "reference_model.h"
#include "temp_dir.h"
#include "tmpfs.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kBlocks = 1024;  // 1 GiB
constexpr char kCtrlZ = '\x1A';

// Deterministic random bytes, one block at a time.
class RandomBytes {
 public:
  void Next(std::string& block) {
    block.resize(kBlock);
    for (std::size_t i = 0; i < kBlock; i += sizeof state_) {
      state_ ^= state_ << 13;
      state_ ^= state_ >> 7;
      state_ ^= state_ << 17;
      std::memcpy(&block[i], &state_, sizeof state_);
    }
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

// Where the gigabyte goes in `dir`: on a tmpfs mounted there when the test
// runs as root, else in `dir` itself.
class GigabyteFolder {
 public:
  explicit GigabyteFolder(const TempDir& dir) : folder_(dir / "disk") {
    if (::geteuid() == 0) {
      disk_.emplace(folder_, "1100m");
    } else {
      std::filesystem::create_directory(folder_);
    }
  }
  std::string operator/(const std::string& name) const {
    return folder_ + "/" + name;
  }

 private:
  std::string folder_;
  std::optional<Tmpfs> disk_;  // unmounted before the folder goes
};

// Block number `n` of the test file: `shape` makes it from random bytes.
using BlockShape = std::function<void(std::size_t n, std::string& block)>;

void ForEachBlock(const BlockShape& shape,
                  const std::function<void(const std::string&)>& use) {
  RandomBytes random;
  std::string block;
  for (std::size_t n = 0; n < kBlocks; ++n) {
    random.Next(block);
    shape(n, block);
    use(block);
  }
}

void WriteTestFile(const std::string& path, const BlockShape& shape) {
  std::ofstream out(path, std::ios::binary);
  ForEachBlock(shape, [&](const std::string& block) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  });
  ASSERT_TRUE(out.flush());
}

bool FileIsUnchanged(const std::string& path, const BlockShape& shape) {
  std::ifstream in(path, std::ios::binary);
  std::string on_disk(kBlock, '\0');
  bool same = true;
  ForEachBlock(shape, [&](const std::string& block) {
    in.read(on_disk.data(), static_cast<std::streamsize>(kBlock));
    same = same && in.gcount() == static_cast<std::streamsize>(kBlock) &&
           on_disk == block;
  });
  return same && in.peek() == std::ifstream::traits_type::eof();
}

// The peak resident memory since the last ResetPeakMemory, in KiB.
long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  ADD_FAILURE() << "no VmHWM in /proc/self/status";
  return 0;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Converts, and checks that memory stayed well below the input's size.
std::string ListingOrError(const std::string& path) {
  ResetPeakMemory();
  const long before = ResidentKiB();
  std::string outcome;
  try {
    outcome = ReadFileBytes(ConvertTestFile(path));
  } catch (const EInOutError& error) {
    outcome = std::string("error: ") + error.what();
  }
  const long grown_kib = PeakMemoryKiB() - before;
  std::printf("peak memory grew by %ld KiB converting 1 GiB\n", grown_kib);
  EXPECT_LT(grown_kib, 64 * 1024) << "memory grows with the input";
  return outcome;
}

TEST(HugeInputTest, RandomBytesAreReadUpToTheirFirstCtrlZ) {
  // About one byte in 256 is a Ctrl-Z, so the input ends near its start and
  // the rest of the gigabyte is never looked at: the listing is the model's
  // for the first block alone.
  TempDir dir;
  const GigabyteFolder disk(dir);
  const std::string input = disk / "random.tst";
  const BlockShape as_is = [](std::size_t, std::string&) {};
  WriteTestFile(input, as_is);
  std::string first_block;
  RandomBytes().Next(first_block);
  ASSERT_NE(first_block.find(kCtrlZ), std::string::npos);

  EXPECT_EQ(ListingOrError(input), ReferenceListing(first_block));
  EXPECT_TRUE(FileIsUnchanged(input, as_is));
}

TEST(HugeInputTest, RandomBytesWithoutCtrlZAreReadToTheEnd) {
  // Ctrl-Z taken out, so that the whole gigabyte is read, and a question
  // planted at the start of every 64 MiB, closed right away: the listing
  // numbers exactly those, random bytes almost never holding a marker.
  TempDir dir;
  const GigabyteFolder disk(dir);
  const std::string input = disk / "random.tst";
  const BlockShape no_ctrl_z = [](std::size_t n, std::string& block) {
    for (char& c : block) {
      if (c == kCtrlZ) c = ' ';
    }
    if (n % 64 == 0) {
      const std::string planted =
          "\rQuestionLine=block " + std::to_string(n) + "\r[End]\r";
      block.replace(0, planted.size(), planted);
    }
  };
  WriteTestFile(input, no_ctrl_z);

  std::string expected;
  for (std::size_t n = 0, number = 1; n < kBlocks; n += 64, ++number)
    expected +=
        std::to_string(number) + ".  block " + std::to_string(n) + "\r\n";
  EXPECT_EQ(ListingOrError(input), expected);
  EXPECT_TRUE(FileIsUnchanged(input, no_ctrl_z));
}

}  // namespace
