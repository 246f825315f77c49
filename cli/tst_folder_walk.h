// The walk through the folders given to tst2txt -r: the test files in
// them, in name order.
#pragma once

#include <string>
#include <vector>

#include "file_system.h"

class CommandSystem;

// Whether `path` names a folder, links followed; not when the system
// cannot tell.
bool IsFolder(CommandSystem& system, const std::string& path);

// A folder of a walk that could not be read, and the code of the failure.
struct UnreadableFolder {
  std::string path;
  int code;
};

// A folder of a walk that is one walked already, reached again by another
// path that no link shows (a bind mount of a folder inside itself).
struct FolderWalkedAgain {
  std::string path;
  std::string first;  // where it was walked
};

struct TestFilesFound {
  std::vector<std::string> files;
  std::vector<UnreadableFolder> unreadable;
  std::vector<FolderWalkedAgain> walked_again;
};

// Every regular file in `folder` and below whose name ends in ".tst" in
// any case, in name order; links to folders are not followed, and a folder
// met again is not walked again, so that the walk ends on any tree. Paths
// are UTF-8, as the conversion takes them; no path is too long to walk. A
// folder that cannot be read is noted and passed over, as find and grep -r
// do, so that one of them does not cost the rest of the tree. The folders
// are read through `system`.
TestFilesFound TestFilesUnder(CommandSystem& system, const std::string& folder);

// The test file at `path`, found by the walk of `folder` (empty for a
// FILE given itself), as a file system opens it: every folder below
// `folder` entered without following a link; with `listing_beside`, its
// folder held for its listing.
InputPlace TestFilePlace(const std::string& folder, const std::string& path,
                         bool listing_beside);
