#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "byte_scan.h"
#include "file_system.h"

namespace {
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
}  // namespace

LineReader::LineReader(InputFile& input, std::size_t buffer_size)
    : input_(input),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(TakeBuffer(capacity_)) {}

void LineReader::Refill() {
  char* data = buffer_.get();
  if (begin_ > 0) {
    std::memmove(data, data + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::size_t got = input_.Read(data + end_, capacity_ - end_);
  if (got == 0) {
    input_ended_ = true;
    return;
  }
  // A Ctrl-Z is the end of the input: cut the data there and read no more.
  // One scan per load, over the new bytes only.
  if (auto* stop = std::memchr(data + end_, kCtrlZ, got)) {
    end_ = static_cast<std::size_t>(static_cast<char*>(stop) - data);
    input_ended_ = true;
  } else {
    end_ += got;
  }
}

void LineReader::Hand(Run* run, std::size_t size, bool ends_line) {
  run->bytes = std::string_view(buffer_.get() + begin_, size);
  run->ends_line = ends_line;
  scanned_ = 0;
  mid_line_ = !ends_line;
  begin_ += size;
}

void LineReader::PassLineEnd(std::size_t cr) {
  begin_ = cr + 1;
  line_feed_may_follow_ = true;
  SkipLineFeed();
}

void LineReader::SkipLineFeed() {
  if (!line_feed_may_follow_ || begin_ == end_) return;
  line_feed_may_follow_ = false;
  if (buffer_[begin_] == kLineFeed) ++begin_;
}

bool LineReader::ReadRun(Run* run) {
  for (;;) {
    SkipLineFeed();
    const std::size_t available = end_ - begin_;
    const std::string_view unscanned(buffer_.get() + begin_ + scanned_,
                                     available - scanned_);
    const std::size_t last_end = FindLastLineEnd(unscanned);
    if (last_end != unscanned.size()) {
      const std::size_t size = scanned_ + last_end;
      Hand(run, size, true);
      PassLineEnd(begin_);
      return true;
    }
    scanned_ = available;
    if (input_ended_) {
      // The end of the input ends the last line, if anything of it is left.
      if (available == 0 && !mid_line_) return false;
      Hand(run, available, true);
      return true;
    }
    if (available == capacity_) {
      Hand(run, available, false);  // a line longer than the buffer
      return true;
    }
    Refill();
  }
}
