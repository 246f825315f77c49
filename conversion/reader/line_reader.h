// Splits an input file into runs of lines, reading it a load at a time.
//
// A line ends at a CR; an LF right after that CR belongs to the line end. An
// LF anywhere else is an ordinary byte. A Ctrl-Z (0x1A) ends the input: the
// bytes before it on its line still make a line, nothing after it is read.
// The physical end of the file ends the last line, with or without a CR.
//
// The reader hands over all the whole lines of a load at once, where they
// lie, never copied: the conversion then looks at the few lines that hold
// a marker rather than at every line in turn. The buffer has room in front
// of its load for the unfinished line at the end of the load before, which
// is moved there before the next load is read. Bytes with no line end that
// fill a load's size go on as a piece of that size, so that memory stays
// the buffer's whatever the line: a line longer than a load always comes
// in pieces, and one up to twice that may come whole, depending on where
// the loads end.
//
// The bytes come from an InputFile, which the reader reads as it needs, or
// are fed to it (Feed, FeedEnd) by a caller that is itself handed them in
// parts: the page's check. Fed, the reader hands over what the bytes fed
// so far hold, and ReadRun returns false while it waits for more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer_cache.h"

class InputFile;

class LineReader {
 public:
  // What the reader hands over: a run of lines (see line_ends.h), the line
  // end of the last one left out; or a piece of a long line. When the run
  // before did not end its last line, the first line here goes on with it.
  struct Run {
    std::string_view bytes;
    // false: the last (and only) line goes on in the next run.
    bool ends_line = false;
    // Its last line ends at a CR (left out), not at the end of the input.
    bool ends_at_cr = false;
    // Where `bytes` starts in the input, counted from its first byte.
    std::uint64_t offset = 0;
  };

  // Reads loads of `buffer_size` bytes. With `look_past_ctrl_z`, a Ctrl-Z
  // that ends the input is followed on to learn whether text comes after
  // it, for a warning; the runs are the same.
  explicit LineReader(InputFile& input,
                      std::size_t buffer_size = kDefaultBufferSize,
                      bool look_past_ctrl_z = false);
  // A reader that is fed its bytes, and looks past a Ctrl-Z.
  explicit LineReader(std::size_t buffer_size);

  // Reads the next run. Returns false, leaving `run` alone, when the input
  // is at its end, or when fed, until more is fed (waiting() tells which).
  // The bytes stay valid until the next call. After a call that threw, the
  // reader is done with: the load that failed is lost.
  bool ReadRun(Run* run);

  // Fed: `bytes` come next in the input, read by the calls of ReadRun that
  // follow, until one returns false; they need stay valid only until then.
  void Feed(std::string_view bytes);
  // Fed: the input ends after the bytes fed.
  void FeedEnd() { fed_end_ = true; }
  // Fed: ReadRun returned false for want of bytes, not at the input's end.
  bool waiting() const { return waiting_; }

  // Where in the input the bytes not yet handed over start.
  std::uint64_t offset() const { return offset_; }

  // The input's first kFirstBytes bytes, as read (fewer if it has fewer).
  static constexpr std::size_t kFirstBytes = 4;
  std::string_view first_bytes() const { return first_bytes_; }
  // With look_past_ctrl_z, whether a Ctrl-Z ended the input with anything
  // but line ends and Ctrl-Zs after it.
  bool text_after_ctrl_z() const { return text_after_ctrl_z_; }
  // Where a Ctrl-Z ended the input, counted from its first byte; kNoCtrlZ
  // when none did (yet).
  static constexpr std::uint64_t kNoCtrlZ = static_cast<std::uint64_t>(-1);
  std::uint64_t ctrl_z_offset() const { return ctrl_z_offset_; }

 private:
  struct Load {
    std::size_t size = 0;
    // Nothing follows: the input is at its end, or the load ends at a
    // Ctrl-Z (cut off there), after which nothing is read.
    bool last = false;
  };

  // Moves the bytes not handed over in front of the load area and reads
  // the next load behind them.
  void Refill();
  Load ReadLoad(char* to);
  // One read of the input, or of the bytes fed.
  std::size_t ReadInput(char* to, std::size_t capacity);
  // Reads on from the bytes after the Ctrl-Z until text or the end.
  void LookPastCtrlZ(std::string_view rest);
  // Notes whether bytes after a Ctrl-Z hold text.
  void NoteAfterCtrlZ(std::string_view bytes);
  void NoteFirstBytes(std::string_view bytes);

  char* current() const { return buffer_.get(); }
  void Hand(Run* run, std::size_t size, bool ends_line);
  // Passes the line end whose CR is at `cr`: the CR, and an LF right after
  // it, at once or, when the CR is the last byte loaded, after the next
  // load (see SkipLineFeed).
  void PassLineEnd(std::size_t cr);
  void SkipLineFeed();

  InputFile* const input_;  // null when fed
  std::string_view fed_;    // fed and not yet read
  bool fed_end_ = false;
  bool waiting_ = false;
  const bool fills_loads_;  // the input is a disk file
  std::size_t capacity_;    // of a load, and of the room in front of it
  // A load goes behind the room for an unfinished line in front of it.
  CachedBuffer buffer_;
  // current()[begin_, end_) is loaded and not yet handed over; the bytes
  // before begin_ were handed over, or are the line end after them, or
  // are not in use.
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // current()[begin_, begin_ + scanned_) is known to hold no CR.
  std::size_t scanned_ = 0;
  // Nothing more will come from the input: the last load was empty, or held
  // a Ctrl-Z, and end_ is where the input ends.
  bool input_ended_ = false;
  // A line end was passed whose CR was the last byte loaded: an LF at
  // begin_ still belongs to it.
  bool line_feed_may_follow_ = false;
  // The last run handed over was a piece of a line that goes on.
  bool mid_line_ = false;
  const bool look_past_ctrl_z_;
  bool text_after_ctrl_z_ = false;
  std::string first_bytes_;
  // Where current()[begin_] lies in the input, and how many bytes of it
  // were loaded so far.
  std::uint64_t offset_ = 0;
  std::uint64_t loaded_ = 0;
  std::uint64_t ctrl_z_offset_ = kNoCtrlZ;
};
