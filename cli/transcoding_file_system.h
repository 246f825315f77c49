// Listings written in UTF-8 from test files in another charset.
#pragma once

#include <memory>
#include <string>

#include "charset.h"
#include "file_system.h"

// The files of `inner`, but each output file takes bytes in `charset` and
// writes them decoded into UTF-8 (see Utf8Output). Inputs are inner's own,
// so inner still refuses to write over the file being read.
class TranscodingFileSystem : public FileSystem {
 public:
  TranscodingFileSystem(FileSystem& inner, const Charset& charset)
      : inner_(inner), charset_(charset) {}

  std::unique_ptr<InputFile> OpenInput(const std::string& path) override;
  std::unique_ptr<InputFile> OpenInputAt(const InputPlace& place) override;
  std::unique_ptr<OutputFile> CreateOutput(
      const std::string& path, const InputFile& being_read) override;
  std::unique_ptr<OutputFile> ReplaceOutput(
      const OutputPlace& place, const InputFile& being_read) override;

  // Whether any byte written to the output created last became U+FFFD:
  // after a file's conversion, whether its listing has any.
  bool LastOutputReplaced() const { return last_output_replaced_; }

 private:
  std::unique_ptr<OutputFile> Decoding(std::unique_ptr<OutputFile> output);

  FileSystem& inner_;
  const Charset& charset_;
  bool last_output_replaced_ = false;
};
