// Buffered writing of the listing: each line followed by CR LF.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "buffer_cache.h"

class OutputFile;

class ListingWriter {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  explicit ListingWriter(OutputFile& output,
                         std::size_t buffer_size = kDefaultBufferSize);

  void WriteLine(std::string_view line);
  // Writes `start` and `rest` as one line: a numbered question without
  // copying its text behind the number first.
  void WriteLine(std::string_view start, std::string_view rest);
  // Hands everything buffered to the output file.
  void Flush();

 private:
  void Append(std::string_view bytes);

  OutputFile& output_;
  std::size_t capacity_;
  CachedBuffer buffer_;  // not zeroed: a small listing fills little
  std::size_t size_ = 0;
};
