#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "byte_scan.h"
#include "file_system.h"

namespace {
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
}  // namespace

LineReader::LineReader(InputFile& input, std::size_t buffer_size,
                       bool look_past_ctrl_z)
    : input_(&input),
      fills_loads_(input.IsDiskFile()),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(TakeBuffer(2 * capacity_)),
      look_past_ctrl_z_(look_past_ctrl_z) {
  begin_ = end_ = capacity_;
}

LineReader::LineReader(std::size_t buffer_size)
    : input_(nullptr),
      fills_loads_(false),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(TakeBuffer(2 * capacity_)),
      look_past_ctrl_z_(true) {
  begin_ = end_ = capacity_;
}

void LineReader::Feed(std::string_view bytes) {
  waiting_ = false;
  if (ctrl_z_offset_ != kNoCtrlZ) {
    NoteFirstBytes(bytes);
    NoteAfterCtrlZ(bytes);
  } else {
    fed_ = bytes;
  }
}

void LineReader::Refill() {
  char* const load_area = current() + capacity_;
  // What is left is less than a load: a longer line went as a piece. It may
  // lie partly in front of the load area already, after a short load.
  const std::size_t left = end_ - begin_;
  std::memmove(load_area - left, current() + begin_, left);
  begin_ = capacity_ - left;
  end_ = capacity_;
  const Load load = ReadLoad(load_area);
  end_ = capacity_ + load.size;
  input_ended_ = load.last;
}

std::size_t LineReader::ReadInput(char* to, std::size_t capacity) {
  if (input_ != nullptr) return input_->Read(to, capacity);
  const std::size_t got = std::min(capacity, fed_.size());
  if (got != 0) std::memcpy(to, fed_.data(), got);
  fed_.remove_prefix(got);
  return got;
}

void LineReader::NoteFirstBytes(std::string_view bytes) {
  if (first_bytes_.size() < kFirstBytes)
    first_bytes_.append(bytes.substr(0, kFirstBytes - first_bytes_.size()));
}

// A disk file's load is read until it is full: its reads always end, and
// a short one is rare. Another input's load is what one read gives, as a
// pipe or a terminal may keep the rest back for long.
LineReader::Load LineReader::ReadLoad(char* to) {
  waiting_ = false;
  std::size_t got = 0;
  do {
    const std::size_t more = ReadInput(to + got, capacity_ - got);
    if (more == 0) {
      loaded_ += got;
      if (input_ == nullptr && !fed_end_) {
        waiting_ = true;
        return {got, false};
      }
      return {got, true};
    }
    NoteFirstBytes(std::string_view(to + got, more));
    // A Ctrl-Z is the end of the input: cut the load there and read no more.
    const std::size_t stop =
        got + FindByte(std::string_view(to + got, more), kCtrlZ);
    if (stop != got + more) {
      ctrl_z_offset_ = loaded_ + stop;
      loaded_ += stop;
      if (look_past_ctrl_z_)
        LookPastCtrlZ(std::string_view(to + stop + 1, got + more - stop - 1));
      return {stop, true};
    }
    got += more;
  } while (fills_loads_ && got < capacity_);
  loaded_ += got;
  return {got, false};
}

void LineReader::NoteAfterCtrlZ(std::string_view bytes) {
  // Line ends and Ctrl-Zs are not text.
  constexpr std::string_view kNotText = "\r\n\x1A";
  text_after_ctrl_z_ =
      text_after_ctrl_z_ ||
      bytes.find_first_not_of(kNotText) != std::string_view::npos;
}

void LineReader::LookPastCtrlZ(std::string_view rest) {
  NoteAfterCtrlZ(rest);
  // Also read on for the first bytes that tell the file's encoding, should
  // the Ctrl-Z come among them: "\x1A\0\0\0" from a pipe that gives a
  // byte a read is UTF-32 all the same.
  std::string more;
  while (!text_after_ctrl_z_ || first_bytes_.size() < kFirstBytes) {
    more.resize(4096);
    const std::size_t got = ReadInput(more.data(), more.size());
    if (got == 0) break;
    NoteFirstBytes(std::string_view(more.data(), got));
    NoteAfterCtrlZ(std::string_view(more.data(), got));
  }
}

void LineReader::Hand(Run* run, std::size_t size, bool ends_line) {
  run->bytes = std::string_view(current() + begin_, size);
  run->ends_line = ends_line;
  run->ends_at_cr = false;
  run->offset = offset_;
  offset_ += size;
  scanned_ = 0;
  mid_line_ = !ends_line;
  begin_ += size;
}

void LineReader::PassLineEnd(std::size_t cr) {
  begin_ = cr + 1;
  ++offset_;
  line_feed_may_follow_ = true;
  SkipLineFeed();
}

void LineReader::SkipLineFeed() {
  if (!line_feed_may_follow_ || begin_ == end_) return;
  line_feed_may_follow_ = false;
  if (current()[begin_] == kLineFeed) {
    ++begin_;
    ++offset_;
  }
}

bool LineReader::ReadRun(Run* run) {
  for (;;) {
    SkipLineFeed();
    const std::size_t available = end_ - begin_;
    const std::string_view unscanned(current() + begin_ + scanned_,
                                     available - scanned_);
    const std::size_t last_end = FindLastLineEnd(unscanned);
    if (last_end != unscanned.size()) {
      const std::size_t size = scanned_ + last_end;
      Hand(run, size, true);
      run->ends_at_cr = true;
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
    if (available >= capacity_) {
      Hand(run, capacity_, false);  // no line end within a load's size
      return true;
    }
    Refill();
    if (waiting_ && end_ - begin_ == available) return false;
  }
}
