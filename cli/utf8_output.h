// A listing written in UTF-8 from bytes in the test file's charset.
#pragma once

#include <cstddef>
#include <memory>

#include "buffer_cache.h"
#include "charset.h"
#include "file_system.h"

// An output file that takes bytes in `charset` and writes them on to
// `target` decoded into UTF-8. Both sides go through buffers of
// kBufferSize, so a stream of any size takes the same memory, and the
// target is never handed more than kBufferSize bytes at a time. A character
// cut by the end of one Write is completed by the next.
//
// Each byte that begins no character of the charset becomes U+FFFD, and
// decoding goes on from the next byte; so does each byte of a character
// left cut off at Close. Errors of the target come through unchanged.
class Utf8Output : public OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 16 * 1024;

  Utf8Output(const Charset& charset, std::unique_ptr<OutputFile> target);

  void Write(const char* data, std::size_t size) override;
  // Decodes and writes what is left, then closes the target.
  void Close() override;

  // Whether any byte has become U+FFFD so far.
  bool replaced() const { return replaced_; }

 private:
  // Decodes the input buffer; what is left is a character cut off at its
  // end, or nothing `at_end`.
  void DecodeInput(bool at_end);
  // Puts U+FFFD in place of the byte at *from and moves past it.
  void Replace(const char** from);
  void FinishDecoder();
  void Flush();
  char* OutputEnd() const { return out_.get() + kBufferSize; }

  std::unique_ptr<Decoder> decoder_;
  std::unique_ptr<OutputFile> target_;
  CachedBuffer in_;
  std::size_t in_size_ = 0;
  CachedBuffer out_;
  std::size_t out_size_ = 0;
  bool replaced_ = false;
};
