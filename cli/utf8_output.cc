#include "utf8_output.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
}  // namespace

Utf8Output::Utf8Output(const Charset& charset,
                       std::unique_ptr<OutputFile> target)
    : decoder_(charset.NewDecoder()),
      target_(std::move(target)),
      in_(TakeBuffer(kBufferSize)),
      out_(TakeBuffer(kBufferSize)) {}

// Bytes go through the input buffer, rather than being decoded from `data`
// at once, so that a character cut by the end of one Write finds its other
// bytes after it in the same buffer.
void Utf8Output::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t piece = std::min(size, kBufferSize - in_size_);
    std::memcpy(in_.get() + in_size_, data, piece);
    in_size_ += piece;
    data += piece;
    size -= piece;
    DecodeInput(false);
  }
}

void Utf8Output::Close() {
  DecodeInput(true);
  FinishDecoder();
  Flush();
  target_->Close();
}

void Utf8Output::DecodeInput(bool at_end) {
  const char* from = in_.get();
  const char* const end = from + in_size_;
  for (;;) {
    char* to = out_.get() + out_size_;
    const Decoder::Stop stop = decoder_->Decode(&from, end, &to, OutputEnd());
    out_size_ = to - out_.get();
    switch (stop) {
      case Decoder::Stop::kInputEnd: in_size_ = 0; return;
      case Decoder::Stop::kOutputFull: Flush(); break;
      case Decoder::Stop::kInvalid: Replace(&from); break;
      case Decoder::Stop::kIncomplete:
        // No character is as long as the buffer: a full one that is all
        // "incomplete" cannot be completed.
        if (at_end || (from == in_.get() && in_size_ == kBufferSize)) {
          Replace(&from);
          break;
        }
        in_size_ = end - from;
        std::memmove(in_.get(), from, in_size_);
        return;
    }
  }
}

void Utf8Output::Replace(const char** from) {
  if (kBufferSize - out_size_ < kReplacementCharacter.size()) Flush();
  kReplacementCharacter.copy(out_.get() + out_size_,
                             kReplacementCharacter.size());
  out_size_ += kReplacementCharacter.size();
  ++*from;
  replaced_ = true;
}

void Utf8Output::FinishDecoder() {
  for (;;) {
    char* to = out_.get() + out_size_;
    const Decoder::Stop stop = decoder_->Finish(&to, OutputEnd());
    out_size_ = to - out_.get();
    if (stop != Decoder::Stop::kOutputFull) return;
    Flush();
  }
}

void Utf8Output::Flush() {
  if (out_size_ == 0) return;
  target_->Write(out_.get(), out_size_);
  out_size_ = 0;
}
