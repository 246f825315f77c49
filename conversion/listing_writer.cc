#include "listing_writer.h"

#include <algorithm>

#include "file_system.h"

ListingWriter::ListingWriter(OutputFile& output, std::size_t buffer_size)
    : output_(output), capacity_(std::max<std::size_t>(buffer_size, 1)) {
  buffer_.reserve(capacity_);
}

void ListingWriter::WriteLine(std::string_view line) {
  Append(line);
  Append("\r\n");
}

void ListingWriter::Append(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > capacity_) Flush();
  if (bytes.size() >= capacity_) {
    // A line larger than the buffer goes straight out rather than being
    // copied through it piece by piece.
    output_.Write(bytes.data(), bytes.size());
    return;
  }
  buffer_.append(bytes);
}

void ListingWriter::Flush() {
  if (buffer_.empty()) return;
  output_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}
