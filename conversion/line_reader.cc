#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "file_system.h"

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
}  // namespace

LineReader::LineReader(InputFile& input, std::size_t buffer_size)
    : input_(input), buffer_(std::max<std::size_t>(buffer_size, 1)) {}

bool LineReader::Fill() {
  if (input_ended_) return false;
  begin_ = end_ = input_.Read(buffer_.data(), buffer_.size());
  begin_ = 0;
  if (end_ == 0) {
    input_ended_ = true;
    return false;
  }
  if (skip_leading_lf_) {
    skip_leading_lf_ = false;
    if (buffer_[0] == kLineFeed) begin_ = 1;
  }
  // A Ctrl-Z is the end of the input: cut the data there and read no more.
  const char* data = buffer_.data();
  if (auto* stop = std::memchr(data + begin_, kCtrlZ, end_ - begin_)) {
    end_ = static_cast<const char*>(stop) - data;
    input_ended_ = true;
  }
  return true;
}

bool LineReader::AtEnd() {
  while (begin_ == end_) {
    if (!Fill()) return true;
  }
  return false;
}

bool LineReader::ReadLine(std::string_view* line) {
  if (AtEnd()) return false;
  bool spans_loads = false;
  long_line_.clear();
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* cr = std::memchr(start, kCarriageReturn, available);
    if (cr == nullptr) {
      // The line goes on past this buffer load: keep what we have of it.
      long_line_.append(start, available);
      spans_loads = true;
      begin_ = end_;
      if (Fill()) continue;
      *line = long_line_;  // the end of the input ends the line
      return true;
    }
    const std::size_t length = static_cast<const char*>(cr) - start;
    begin_ += length + 1;
    if (begin_ < end_) {
      if (buffer_[begin_] == kLineFeed) ++begin_;
    } else {
      skip_leading_lf_ = true;  // its LF, if any, is in the next load
    }
    if (!spans_loads) {
      *line = std::string_view(start, length);
    } else {
      long_line_.append(start, length);
      *line = long_line_;
    }
    return true;
  }
}
