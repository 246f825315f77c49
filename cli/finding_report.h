// A finding as the command tells it: one line of standard error in the
// form compilers write and editors read.
#pragma once

#include <string>

#include "findings.h"

class Charset;

// How the line that a finding quotes is shown, without -e: as UTF-8
// where it is valid UTF-8 (for messages read as UTF-8), or as ASCII.
enum class QuoteShown { kAscii, kUtf8 };

// "FILE:LINE: warning: TEXT [name]\n" (or "note:"), TEXT in the user's
// language and the rest the same in every one. The line that TEXT
// quotes is decoded from `charset` when there is one; else its bytes are
// shown as they are where `shown` can show them, the others as \xNN.
// Control characters (C0, DEL and C1) are \xNN in all.
std::string FindingReport(const std::string& file, const Finding& finding,
                          const Charset* charset,
                          QuoteShown shown = QuoteShown::kAscii);
