// A file system in memory whose every operation can be made to fail.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"

enum class FileOperation {
  kOpenInput,
  kRead,
  kCreateOutput,
  kWrite,
  kCloseOutput,
  kCloseInput,
};

const char* NameOf(FileOperation operation);

class FakeFileSystem : public FileSystem {
 public:
  // Reads hand out at most `read_piece` bytes, so that a file takes several.
  explicit FakeFileSystem(std::size_t read_piece = 64 * 1024)
      : read_piece_(read_piece) {}

  std::map<std::string, std::string> files;

  // The `occurrence`-th call (from 1) of `operation` throws EInOutError(code).
  void FailOn(FileOperation operation, int occurrence, int code);

  // Every operation attempted, in order, the failing one included.
  const std::vector<FileOperation>& log() const { return log_; }
  int open_files() const { return open_files_; }

  std::unique_ptr<InputFile> OpenInput(const std::string& path) override;
  std::unique_ptr<OutputFile> CreateOutput(
      const std::string& path, const InputFile& being_read) override;
  // The file at `place.path` takes the listing only at its Close(); until
  // then, and if it is never closed, it keeps what it held. Its failures
  // count as those of CreateOutput.
  std::unique_ptr<OutputFile> ReplaceOutput(
      const OutputPlace& place, const InputFile& being_read) override;

  // Records the operation and throws if it is the one set to fail.
  void Attempt(FileOperation operation);
  void Opened() { ++open_files_; }
  void Closed() { --open_files_; }
  std::size_t read_piece() const { return read_piece_; }

 private:
  // An output's open: may fail as set, and refuses the file being read.
  void AttemptOutput(const std::string& path, const InputFile& being_read);

  struct Fault {
    FileOperation operation;
    int occurrence;
    int code;
  };
  std::optional<Fault> fault_;
  std::map<FileOperation, int> counts_;
  std::vector<FileOperation> log_;
  std::size_t read_piece_;
  int open_files_ = 0;
};
