// Splits an input file into runs of lines, reading it through one large
// buffer.
//
// A line ends at a CR; an LF right after that CR belongs to the line end. An
// LF anywhere else is an ordinary byte. A Ctrl-Z (0x1A) ends the input: the
// bytes before it on its line still make a line, nothing after it is read.
// The physical end of the file ends the last line, with or without a CR.
//
// The reader hands over all the whole lines of a load at once, where they
// lie, never copied: the conversion then looks at the few lines that hold
// a marker rather than at every line in turn. The unfinished line at the end
// of a load is moved to the front of the buffer and the next load is read in
// behind it. A line longer than the buffer comes in pieces of at most the
// buffer's size, so that memory stays the buffer's whatever the line.
#pragma once

#include <cstddef>
#include <string_view>

#include "buffer_cache.h"

class InputFile;

class LineReader {
 public:
  // Lines separated by their line ends (CR or CR LF); the line end of the
  // last line is left out (see line_run.h). When the piece before did not
  // end its line, the first line here goes on with it.
  struct Piece {
    std::string_view bytes;
    // false: the last (and only) line goes on in the next piece; it is a
    // line longer than the buffer.
    bool ends_line = false;
  };

  explicit LineReader(InputFile& input,
                      std::size_t buffer_size = kDefaultBufferSize);

  // Reads the next piece. Returns false, leaving `piece` alone, when the
  // input is at its end. The bytes stay valid until the next call.
  bool ReadPiece(Piece* piece);

 private:
  // Moves the unread bytes to the front and reads more behind them.
  void Refill();
  void Hand(Piece* piece, std::size_t size, bool ends_line);

  InputFile& input_;
  std::size_t capacity_;
  CachedBuffer buffer_;
  std::size_t begin_ = 0;    // first unread byte in buffer_
  std::size_t end_ = 0;      // one past the last valid byte in buffer_
  std::size_t scanned_ = 0;  // bytes after begin_ known to hold no CR
  bool input_ended_ = false;  // nothing more will come from input_
  bool skip_next_lf_ = false;  // a line ended in a CR that was the last byte
  bool mid_line_ = false;  // pieces of an unfinished line were handed over
};
