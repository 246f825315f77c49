/*
 * Both calls go through one wrapper that turns an EInOutError into StandardOutputGone with the
 * same code; other exceptions pass unchanged, and errors thrown while closing count like those
 * while writing.
 */
#include "standard_output_gone.h"

#include "in_out_error.h"

bool IsBrokenPipe(int code) {
  return code == kBrokenPipe || code == kPipeBeingClosed ||
         code == kPipeNotConnected;
}

namespace {

template <typename Operation>
void TellGone(Operation operation) {
  try {
    operation();
  } catch (const EInOutError& error) {
    throw StandardOutputGone{error.ErrorCode()};
  }
}

}  // namespace

void ListingOnStandardOutput::Write(const char* data, std::size_t size) {
  TellGone([&] { output_->Write(data, size); });
}

void ListingOnStandardOutput::Close() {
  TellGone([&] { output_->Close(); });
}
