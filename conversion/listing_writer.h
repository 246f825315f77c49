// Buffered writing of the listing: each line followed by CR LF.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "buffer_cache.h"

class OutputFile;

class ListingWriter {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  explicit ListingWriter(OutputFile& output,
                         std::size_t buffer_size = kDefaultBufferSize);

  void WriteLine(std::string_view line) { WriteLine({}, line); }

  // Writes `start` and `rest` as one line: a numbered question without
  // copying its text behind the number first.
  void WriteLine(std::string_view start, std::string_view rest) {
    if (Fits(start.size() + rest.size() + 2)) {
      Put(start);
      Put(rest);
      PutLineEnd();
    } else {
      WriteLineInParts(start, rest);
    }
  }

  // A line in parts, for a text held in pieces: each part, then its end.
  void WritePart(std::string_view bytes) { Append(bytes); }
  void EndLine();

  // Hands everything buffered to the output file.
  void Flush();

 private:
  // A line that fits in what is left of the buffer is put there at once,
  // inline: this is done for every line of the listing.
  bool Fits(std::size_t size) const { return capacity_ - size_ >= size; }
  void Put(std::string_view bytes) {
    if (bytes.empty()) return;  // an empty view's data may be null
    std::memcpy(buffer_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void PutLineEnd() {
    buffer_[size_] = '\r';
    buffer_[size_ + 1] = '\n';
    size_ += 2;
  }

  void WriteLineInParts(std::string_view start, std::string_view rest);
  void Append(std::string_view bytes);

  OutputFile& output_;
  std::size_t capacity_;
  CachedBuffer buffer_;  // not zeroed: a small listing fills little
  std::size_t size_ = 0;
};
