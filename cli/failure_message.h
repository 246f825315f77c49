// A file operation's failure as the command line tells it: in the user's
// language, ended by a period ("File not found.", "Файл не знайдено.").
// The error table's words stay English below (the Windows program shows
// them as they are); they are translated here.
#pragma once

#include <string>

#include "in_out_error.h"

// The message for an error code.
std::string FailureMessage(int code);
// The message of `error`: its code's, or the words it was given.
std::string FailureMessage(const EInOutError& error);
