/*
 * Turns an error code into the text a user reads. Constructing an EInOutError from a code alone
 * fixes what() through InOutErrorMessage, which takes the words from InOutErrorWords and fills in
 * the number where they leave room for it. WithFinalPeriod is a separate last step for reports, so
 * what() carries no added period.
 */
#include "in_out_error.h"

#include "marked_text.h"

EInOutError::EInOutError(int code)
    : std::runtime_error(InOutErrorMessage(code)), code_(code) {}

EInOutError::EInOutError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

const char* InOutErrorWords(int code) {
  switch (code) {
    case kFileNotFound: return N_("File not found");
    case kPathNotFound: return N_("Invalid filename");
    case kTooManyOpenFiles: return N_("Too many open files");
    case kAccessDenied: return N_("File access denied");
    // A standard stream that the program was started without.
    case kInvalidHandle: return N_("File not open");
    case kReadBeyondEndOfFile: return N_("Read beyond end of file");
    case kDiskFull: return N_("Disk full");
    case kInvalidNumericInput: return N_("Invalid numeric input");
    case kFileChanged: return N_("File changed while being read");
    case kFileInUse: return N_("File in use by another program");
    case kNameTooLong: return N_("File name too long");
    case kFileTooLarge: return N_("File too large");
    // TRANSLATORS: "its" is the listing's, which another would replace.
    case kAttributesNotKept:
      return N_("Cannot keep its ACL or extended attributes");
    // TRANSLATORS: %d is the operating system's number for the error.
    default: return N_("I/O error %d");
  }
}

std::string InOutErrorMessage(int code) {
  std::string message = InOutErrorWords(code);
  // Only the default words hold "%d": 32 gives "I/O error 32", while 2 keeps "File not found" as
  // it is.
  if (const auto number = message.find("%d"); number != std::string::npos)
    message.replace(number, 2, std::to_string(code));
  return message;
}

std::string WithFinalPeriod(std::string message) {
  // Without the cast, a byte such as 0xC0 would be negative where char is signed, and would get no
  // period.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
    message += '.';
  return message;
}
