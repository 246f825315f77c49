// Folders reached one at a time by descriptor on POSIX systems, shared by
// the file layer and the folder listing.
#pragma once

#include <string>

// The folder in which the path `below` (inside the folder `folder`) ends:
// `folder` opened as named, links followed, then each folder of `below`
// before its last name entered from the one above without following a
// link, and with `make`, made first when missing. No path is too long to
// reach so. A link on the way fails with code 5 and its path
// (EInOutError::path()). The caller owns the descriptor, opened O_PATH
// where the system has it.
int OpenFolderOf(const std::string& folder, const std::string& below,
                 bool make);
