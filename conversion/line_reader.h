// Splits an input file into lines, reading it through one large buffer.
//
// A line ends at a CR; an LF right after that CR belongs to the line end. An
// LF anywhere else is an ordinary byte. A Ctrl-Z (0x1A) ends the input: the
// bytes before it on its line still make a line, nothing after it is read.
// The physical end of the file ends the last line, with or without a CR.
//
// A line that fits in the buffer is handed over where it lies, never
// copied: the unfinished line at the end of a load is moved to the front of
// the buffer and the next load is read in behind it. A line longer than the
// buffer comes in pieces of at most the buffer's size, so that memory stays
// the buffer's whatever the line.
#pragma once

#include <cstddef>
#include <memory>

#include <string_view>

#include "buffer_cache.h"
#include "byte_scan.h"

class InputFile;

class LineReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  struct Piece {
    std::string_view bytes;
    bool ends_line = false;  // false: the line goes on in the next piece
    // Where the bytes that can start a marker ('T', '[', 'Q') lie: the
    // first and the last of them, or both bytes.size() when there is none.
    // The scan for line ends notes them on the way, so that a line need
    // not be scanned again for its markers.
    std::size_t first_marker_start = 0;
    std::size_t last_marker_start = 0;
  };

  explicit LineReader(InputFile& input,
                      std::size_t buffer_size = kDefaultBufferSize);

  // Reads the next piece of a line: a whole line when it fits in the
  // buffer. Returns false, leaving `piece` alone, when the input is at its
  // end. The bytes stay valid until the next call.
  bool ReadPiece(Piece* piece);

 private:
  // Moves the unread bytes to the front and reads more behind them.
  void Refill();
  void Hand(Piece* piece, std::size_t size, bool ends_line);
  // The first CR from begin_ + scanned_ on, or end_ when there is none
  // before it; notes marker starts on the way.
  std::size_t FindLineEnd();

  InputFile& input_;
  std::size_t capacity_;
  // Not zeroed, as a small file reads little of it; zeros follow the data
  // up to the next 64-byte block, so that a block scan finds nothing there.
  CachedBuffer buffer_;
  std::size_t begin_ = 0;    // first unread byte in buffer_
  std::size_t end_ = 0;      // one past the last valid byte in buffer_
  std::size_t scanned_ = 0;  // bytes after begin_ known to hold no CR
  bool input_ended_ = false;  // nothing more will come from input_
  bool skip_next_lf_ = false;  // a line ended in a CR that was the last byte
  bool mid_line_ = false;  // pieces of an unfinished line were handed over
  // The first and last marker starts scanned for the next piece, counted
  // from begin_ (so that moving the bytes leaves them right); kNone when
  // there is none.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t first_marker_start_ = kNone;
  std::size_t last_marker_start_ = kNone;
  void NoteMarkerStarts(std::size_t block, std::uint64_t starts);
  std::size_t block_at_;  // the offset of the block whose bits are cached
  BlockBits block_bits_;
};
