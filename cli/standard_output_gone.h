// Standard output that is gone for good: its reader went away (`| head`),
// it was closed (`>&-`), or it cannot be written (a full disk). Whatever is
// left of a run would go to no one.
#pragma once

#include <memory>

#include "file_system.h"

// A reader that went away, which ends a run quietly, as for any filter: a
// broken pipe, or on Windows a pipe being closed or left with no reader
// (which of the three a `| head` gives depends on the moment it ends).
bool IsBrokenPipe(int code);

// Thrown by ListingOnStandardOutput; `code` is the failure's.
struct StandardOutputGone {
  int code;
};

// The listings (-c) on standard output. Every failure to write them ends
// every listing after it alike, so it is thrown as StandardOutputGone,
// told apart from the test file's own failures.
class ListingOnStandardOutput : public OutputFile {
 public:
  explicit ListingOnStandardOutput(std::unique_ptr<OutputFile> output)
      : output_(std::move(output)) {}
  void Write(const char* data, std::size_t size) override;
  void Close() override;

 private:
  std::unique_ptr<OutputFile> output_;
};
