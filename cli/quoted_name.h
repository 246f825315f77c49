// File names as the program shows them in its messages and printed paths.
#pragma once

#include <string>

// `name` as it is, unless it holds a control character (a newline, say,
// or a C1 control in UTF-8 such as a terminal's CSI), which would split or
// garble the line it is shown on: then quoted the way a shell reads it
// back, as GNU tools show such names: "a\nb.txt" becomes 'a'$'\n''b.txt'.
std::string QuotedName(const std::string& name);
