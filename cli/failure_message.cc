/*
 * Builds failure sentences from an error code's translated words, or from an exception's own.
 */
#include "failure_message.h"

#include "translation.h"

std::string FailureMessage(int code) {
  return WithFinalPeriod(
      Format(Translate(InOutErrorWords(code)), {std::to_string(code)}));
}

std::string FailureMessage(const EInOutError& error) {
  // Words unlike the code's standard message are specific to this error, so they are kept,
  // untranslated.
  if (error.what() != InOutErrorMessage(error.ErrorCode()))
    return WithFinalPeriod(error.what());
  return FailureMessage(error.ErrorCode());
}
