#include "line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "file_system.h"

namespace {
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
}  // namespace

LineReader::LineReader(InputFile& input, std::size_t buffer_size)
    : input_(input),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(TakeBuffer(capacity_ + kBlockSize)),
      block_at_(kNoBlock) {
  std::memset(buffer_.get(), 0, kBlockSize);
}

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
  std::memset(data + end_, 0, kBlockSize - end_ % kBlockSize);
  block_at_ = kNoBlock;  // the bytes have moved
}

void LineReader::Hand(Piece* piece, std::size_t size, bool ends_line) {
  piece->bytes = std::string_view(buffer_.get() + begin_, size);
  piece->ends_line = ends_line;
  if (first_marker_start_ == kNone) {
    piece->first_marker_start = piece->last_marker_start = size;
  } else {
    piece->first_marker_start = first_marker_start_;
    piece->last_marker_start = last_marker_start_;
  }
  scanned_ = 0;
  first_marker_start_ = last_marker_start_ = kNone;
  mid_line_ = !ends_line;
  begin_ += size;
}

void LineReader::NoteMarkerStarts(std::size_t block, std::uint64_t starts) {
  if (starts == 0) return;
  if (first_marker_start_ == kNone) {
    first_marker_start_ = block + std::countr_zero(starts) - begin_;
  }
  last_marker_start_ =
      block + (kBlockSize - 1) - std::countl_zero(starts) - begin_;
}

std::size_t LineReader::FindLineEnd() {
  const std::size_t from = begin_ + scanned_;
  std::size_t block = from - from % kBlockSize;
  std::uint64_t wanted = ~std::uint64_t{0} << (from - block);
  for (; block < end_; block += kBlockSize, wanted = ~std::uint64_t{0}) {
    if (block != block_at_) {
      block_bits_ = ScanBlock(buffer_.get() + block);
      block_at_ = block;
    }
    const std::uint64_t ends = block_bits_.line_ends & wanted;
    if (ends != 0) {
      const std::uint64_t before_end = (ends & (0 - ends)) - 1;
      NoteMarkerStarts(block, block_bits_.marker_starts & wanted & before_end);
      return block + std::countr_zero(ends);
    }
    NoteMarkerStarts(block, block_bits_.marker_starts & wanted);
  }
  return end_;
}

bool LineReader::ReadPiece(Piece* piece) {
  for (;;) {
    const std::size_t available = end_ - begin_;
    const std::size_t line_end = FindLineEnd();
    if (line_end < end_) {
      Hand(piece, line_end - begin_, true);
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
