/*
 * Gathers line bytes in one buffer and passes them to the output file in the order given. Bytes
 * can wait there until Flush, so call it after the last line.
 */
#include "listing_writer.h"

#include <algorithm>
#include <cstring>

#include "file_system.h"

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}  // namespace

// capacity_ has to stay declared before buffer_, which is sized from it.
ListingWriter::ListingWriter(OutputFile& output, std::size_t buffer_size)
    : output_(output),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(TakeBuffer(capacity_)) {}

void ListingWriter::WriteLineInParts(std::string_view start,
                                     std::string_view rest) {
  Append(start);
  Append(rest);
  EndLine();
}

void ListingWriter::EndLine() { Append(kLineEnd); }

void ListingWriter::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  // Flushing first keeps the order: older bytes go out before a direct write below.
  if (size_ + bytes.size() > capacity_) Flush();
  if (bytes.size() >= capacity_) {
    // A line larger than the buffer goes straight out rather than being
    // copied through it piece by piece.
    output_.Write(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(buffer_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ListingWriter::Flush() {
  if (size_ == 0) return;
  output_.Write(buffer_.get(), size_);
  // Reset only once Write has returned, so after a throw the bytes still count as buffered.
  size_ = 0;
}
