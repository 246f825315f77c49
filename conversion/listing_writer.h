// Buffered writing of the listing: each line followed by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class OutputFile;

class ListingWriter {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  explicit ListingWriter(OutputFile& output,
                         std::size_t buffer_size = kDefaultBufferSize);

  void WriteLine(std::string_view line);
  // Hands everything buffered to the output file.
  void Flush();

 private:
  void Append(std::string_view bytes);

  OutputFile& output_;
  std::string buffer_;
  std::size_t capacity_;
};
