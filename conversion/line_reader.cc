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
  char* fresh = data + end_;
  std::size_t fresh_size = got;
  if (skip_next_lf_) {
    // Only when nothing followed the CR, so the fresh bytes start at begin_.
    skip_next_lf_ = false;
    if (fresh[0] == kLineFeed) {
      ++fresh;
      --fresh_size;
      ++begin_;
    }
  }
  // A Ctrl-Z is the end of the input: cut the data there and read no more.
  // One scan per load, over the new bytes only.
  if (auto* stop = std::memchr(fresh, kCtrlZ, fresh_size)) {
    fresh_size = static_cast<char*>(stop) - fresh;
    input_ended_ = true;
  }
  end_ = fresh - data + fresh_size;
}

void LineReader::Hand(Piece* piece, std::size_t size, bool ends_line) {
  piece->bytes = std::string_view(buffer_.get() + begin_, size);
  piece->ends_line = ends_line;
  scanned_ = 0;
  mid_line_ = !ends_line;
  begin_ += size;
}

bool LineReader::ReadPiece(Piece* piece) {
  for (;;) {
    const std::size_t available = end_ - begin_;
    const std::string_view unscanned(buffer_.get() + begin_ + scanned_,
                                     available - scanned_);
    const std::size_t last_end = FindLastLineEnd(unscanned);
    if (last_end != unscanned.size()) {
      Hand(piece, scanned_ + last_end, true);
      ++begin_;  // the CR
      if (begin_ < end_) {
        if (buffer_[begin_] == kLineFeed) ++begin_;
      } else if (!input_ended_) {
        skip_next_lf_ = true;  // its LF, if any, comes with the next load
      }
      return true;
    }
    scanned_ = available;
    if (input_ended_) {
      // The end of the input ends the last line, if anything of it is left.
      if (available == 0 && !mid_line_) return false;
      Hand(piece, available, true);
      return true;
    }
    if (available == capacity_) {
      Hand(piece, available, false);  // a line longer than the buffer
      return true;
    }
    Refill();
  }
}
