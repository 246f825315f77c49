// Splits an input file into lines, reading it through one large buffer.
//
// A line ends at a CR; an LF right after that CR belongs to the line end. An
// LF anywhere else is an ordinary byte. A Ctrl-Z (0x1A) ends the input: the
// bytes before it on its line still make a line, nothing after it is read.
// The physical end of the file ends the last line, with or without a CR.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class InputFile;

class LineReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  explicit LineReader(InputFile& input,
                      std::size_t buffer_size = kDefaultBufferSize);

  // Reads the next line. Returns false, leaving `line` alone, when the input
  // is at its end. The view stays valid until the next call.
  bool ReadLine(std::string_view* line);

 private:
  // True when no byte is left before the end of the input.
  bool AtEnd();
  // Refills the buffer; returns false when the input has nothing more.
  bool Fill();

  InputFile& input_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;    // one past the last valid byte in buffer_
  bool input_ended_ = false;      // nothing more will come from input_
  bool skip_leading_lf_ = false;  // the last line ended in a CR at end_
  std::string long_line_;  // a line that did not fit in one buffer load
};
