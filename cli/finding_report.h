// A finding as the command tells it: one line of standard error in the
// form compilers write and editors read.
#pragma once

#include <string>

#include "findings.h"

class Charset;

// "FILE:LINE: warning: TEXT [name]\n" (or "note:"). The line that TEXT
// quotes is decoded from `charset` when there is one, else shown as its
// bytes, those beyond ASCII as \xNN; control characters are \xNN in both.
std::string FindingReport(const std::string& file, const Finding& finding,
                          const Charset* charset);
