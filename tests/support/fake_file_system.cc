/*
 * Keeps files as strings in a map in memory, so that a conversion can run without a disk and be
 * made to fail at a chosen step. Opening, reading, writing and closing each pass through Attempt,
 * which logs the operation and throws if the planned fault falls on it. The input and output
 * objects hold a reference to the file system, which must outlive them, and report to it when they
 * open and close.
 */
#include "fake_file_system.h"

#include <algorithm>

#include "in_out_error.h"

const char* NameOf(FileOperation operation) {
  switch (operation) {
    case FileOperation::kOpenInput: return "open input";
    case FileOperation::kRead: return "read";
    case FileOperation::kCreateOutput: return "create output";
    case FileOperation::kWrite: return "write";
    case FileOperation::kCloseOutput: return "close output";
    case FileOperation::kCloseInput: return "close input";
  }
  return "?";
}

namespace {

class FakeInputFile : public InputFile {
 public:
  FakeInputFile(FakeFileSystem& files, const std::string& path)
      : files_(files), path_(path) {
    files_.Opened();
  }
  ~FakeInputFile() override {
    if (open_) files_.Closed();
  }

  std::size_t Read(char* buffer, std::size_t capacity) override {
    files_.Attempt(FileOperation::kRead);
    const std::string& bytes = files_.files.at(path_);
    // The smallest limit wins: 10 bytes read with a capacity of 8 and a piece of 4 come as 4, 4, 2
    // and then 0, the end.
    const std::size_t n =
        std::min({capacity, files_.read_piece(), bytes.size() - position_});
    bytes.copy(buffer, n, position_);
    position_ += n;
    return n;
  }

  void Close() override {
    // Marked closed before the attempt, which may throw: a failed close still counts as a close,
    // and the destructor doesn't count it again.
    open_ = false;
    files_.Closed();
    files_.Attempt(FileOperation::kCloseInput);
  }

  const std::string& path() const { return path_; }

 private:
  FakeFileSystem& files_;
  std::string path_;
  std::size_t position_ = 0;
  bool open_ = true;
};

// Writes into the file at once, or with `whole` into a buffer that
// replaces the file when it is closed.
class FakeOutputFile : public OutputFile {
 public:
  FakeOutputFile(FakeFileSystem& files, const std::string& path, bool whole)
      : files_(files), path_(path), whole_(whole) {
    files_.Opened();
  }
  ~FakeOutputFile() override {
    if (open_) files_.Closed();
  }

  void Write(const char* data, std::size_t size) override {
    files_.Attempt(FileOperation::kWrite);
    (whole_ ? written_ : files_.files[path_]).append(data, size);
  }

  void Close() override {
    open_ = false;
    files_.Closed();
    files_.Attempt(FileOperation::kCloseOutput);
    // Reached only if the attempt didn't throw, so a failed close leaves the old content in place.
    if (whole_) files_.files[path_] = written_;
  }

 private:
  FakeFileSystem& files_;
  std::string path_;
  bool whole_;
  std::string written_;
  bool open_ = true;
};

}  // namespace

void FakeFileSystem::FailOn(FileOperation operation, int occurrence, int code) {
  fault_ = Fault{operation, occurrence, code};
}

void FakeFileSystem::Attempt(FileOperation operation) {
  log_.push_back(operation);
  // Counts start at 1 for each kind of operation, and the fault strikes on equality: occurrence 3
  // of a read lets two reads pass, fails the third and lets the fourth through.
  const int count = ++counts_[operation];
  if (fault_ && fault_->operation == operation && fault_->occurrence == count)
    throw EInOutError(fault_->code);
}

std::unique_ptr<InputFile> FakeFileSystem::OpenInput(const std::string& path) {
  Attempt(FileOperation::kOpenInput);
  if (!files.count(path)) throw EInOutError(2);
  return std::make_unique<FakeInputFile>(*this, path);
}

void FakeFileSystem::AttemptOutput(const std::string& path,
                                   const InputFile& being_read) {
  Attempt(FileOperation::kCreateOutput);
  auto* input = dynamic_cast<const FakeInputFile*>(&being_read);
  if (input != nullptr && input->path() == path) throw EInOutError(32);
}

std::unique_ptr<OutputFile> FakeFileSystem::CreateOutput(
    const std::string& path, const InputFile& being_read) {
  AttemptOutput(path, being_read);
  // Empties an existing file or adds a new one, but only after the checks, so a refused creation
  // changes nothing.
  files[path].clear();
  return std::make_unique<FakeOutputFile>(*this, path, /*whole=*/false);
}

std::unique_ptr<OutputFile> FakeFileSystem::ReplaceOutput(
    const OutputPlace& place, const InputFile& being_read) {
  AttemptOutput(place.path, being_read);
  return std::make_unique<FakeOutputFile>(*this, place.path, /*whole=*/true);
}
