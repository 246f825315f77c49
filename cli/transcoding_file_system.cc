/*
 * Opens inputs straight from the inner file system and wraps each output it creates in two layers:
 * a Utf8Output over the inner file, and a ReportingOutput that copies its replaced() into
 * last_output_replaced_ after each Write and Close. All outputs of one TranscodingFileSystem share
 * that flag, so it has to be read before the next output is created.
 */
#include "transcoding_file_system.h"

#include "utf8_output.h"

namespace {

// A Utf8Output that keeps a flag outside it up to date, since the file
// system's caller never holds the output itself.
class ReportingOutput : public OutputFile {
 public:
  ReportingOutput(std::unique_ptr<Utf8Output> output, bool& replaced)
      : output_(std::move(output)), replaced_(replaced) {}

  void Write(const char* data, std::size_t size) override {
    output_->Write(data, size);
    replaced_ = output_->replaced();
  }
  void Close() override {
    output_->Close();
    replaced_ = output_->replaced();
  }

 private:
  std::unique_ptr<Utf8Output> output_;
  // Refers to the file system's own member, so the file system must outlive this output.
  bool& replaced_;
};

}  // namespace

std::unique_ptr<InputFile> TranscodingFileSystem::OpenInput(
    const std::string& path) {
  return inner_.OpenInput(path);
}

std::unique_ptr<InputFile> TranscodingFileSystem::OpenInputAt(
    const InputPlace& place) {
  return inner_.OpenInputAt(place);
}

std::unique_ptr<OutputFile> TranscodingFileSystem::CreateOutput(
    const std::string& path, const InputFile& being_read) {
  return Decoding(inner_.CreateOutput(path, being_read));
}

std::unique_ptr<OutputFile> TranscodingFileSystem::ReplaceOutput(
    const OutputPlace& place, const InputFile& being_read) {
  return Decoding(inner_.ReplaceOutput(place, being_read));
}

std::unique_ptr<OutputFile> TranscodingFileSystem::Decoding(
    std::unique_ptr<OutputFile> output) {
  // Reached only once inner_ has made the file: when that throws, the flag still tells of the
  // output before.
  last_output_replaced_ = false;
  return std::make_unique<ReportingOutput>(
      std::make_unique<Utf8Output>(charset_, std::move(output)),
      last_output_replaced_);
}
