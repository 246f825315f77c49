// The failure of a file operation, and the words the user sees for it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// A file operation failed. ErrorCode is the operating system's code for it
// (Windows' numbering on every system: 2 not found, 5 access denied, 32
// sharing violation, ...) or one of the run-time codes 100 to 107.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  // A failure that the code alone would not tell the user, with its words.
  EInOutError(int code, const std::string& message);

  int ErrorCode() const { return code_; }

  // The file or folder that failed when it is not the one the operation
  // was asked for (a folder on the way to a listing, say); empty otherwise.
  const std::string& path() const { return path_; }
  EInOutError& WithPath(std::string path) {
    path_ = std::move(path);
    return *this;
  }

 private:
  int code_;
  std::string path_;
};

// The operating system's codes that the program itself gives or tells
// apart, by name (Windows' numbering, as everywhere here).
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kBrokenPipe = 109;
inline constexpr int kNameTooLong = 206;   // a path longer than the system's
inline constexpr int kFileTooLarge = 223;  // beyond the file size limit
// A listing's ACL or extended attributes that its replacement could not
// be given (Windows: extended attributes not supported).
inline constexpr int kAttributesNotKept = 282;
inline constexpr int kPipeBeingClosed = 232;   // Windows' broken pipe on write
inline constexpr int kPipeNotConnected = 233;  // Windows: no reader at all

// The run-time codes that are not the operating system's.
inline constexpr int kReadBeyondEndOfFile = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kInvalidNumericInput = 106;
// A test file that ended before the size it had when it was opened:
// another program cut it meanwhile, and its listing would be cut too.
inline constexpr int kFileChanged = 107;
// Windows: a listing that another program holds open without sharing its
// deletion (a viewer), which a whole new listing cannot replace.
inline constexpr int kFileInUse = 108;

// The words of the message for an error code, in English and marked for
// the catalogues: "File not found" for 2, and "I/O error %d" for a code
// without words of its own, the code to be put in place of %d.
const char* InOutErrorWords(int code);

// The message for an error code: "File not found" for 2, "I/O error 32" for
// a code without a message of its own.
std::string InOutErrorMessage(int code);

// A message as an error report shows it: a period is added unless the text
// already ends in one (or in a character that sorts at or below it).
std::string WithFinalPeriod(std::string message);
