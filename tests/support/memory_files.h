// Files held in memory, for tests that feed the conversion bytes directly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "buffer_cache.h"
#include "file_system.h"

// Serves its bytes in pieces of at most `piece_size`, the way a pipe or a
// short read would, to reach the reader's buffer boundaries. As a disk file
// it is read a full load at a time across the short reads.
class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(std::string_view bytes,
                           std::size_t piece_size = std::string::npos,
                           bool disk_file = false)
      : bytes_(bytes),
        piece_size_(std::max<std::size_t>(piece_size, 1)),
        disk_file_(disk_file) {}

  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t n =
        std::min({capacity, piece_size_, bytes_.size() - position_});
    bytes_.copy(buffer, n, position_);
    position_ += n;
    return n;
  }
  void Close() override { closed_ = true; }
  bool IsDiskFile() const override { return disk_file_; }

  std::size_t position() const { return position_; }
  bool closed() const { return closed_; }

 private:
  std::string bytes_;
  std::size_t piece_size_;
  bool disk_file_;
  std::size_t position_ = 0;
  bool closed_ = false;
};

class MemoryOutputFile : public OutputFile {
 public:
  void Write(const char* data, std::size_t size) override {
    bytes_.append(data, size);
  }
  void Close() override { closed_ = true; }

  const std::string& bytes() const { return bytes_; }
  bool closed() const { return closed_; }

 private:
  std::string bytes_;
  bool closed_ = false;
};

// How a test file is read: as a pipe, a load being what one read gives, or
// as a disk file, whose loads are read full.
enum class ReadAs { kPipe, kDiskFile };

// The listing of `test_file`, converted entirely in memory.
std::string ListingOf(std::string_view test_file,
                      std::size_t buffer_size = kDefaultBufferSize,
                      std::size_t piece_size = std::string::npos,
                      ReadAs read_as = ReadAs::kPipe);
