// Folders given to tst2txt -r, and where their listings go.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"

class CommandSystem;

bool IsFolder(const std::string& path);

// Why `path` is no folder to write into: "no such folder", "not a
// folder", or the system's message; empty when it is one.
std::string FolderProblem(const std::string& path);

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
// do, so that one of them does not cost the rest of the tree.
TestFilesFound TestFilesUnder(const std::string& folder);

// `listing` (a name beside `test_file`, which lies in or below `root`)
// moved into `into` at the same relative place, the folders on the way
// to be made there (OutputPlace::below); with no `root`, straight into
// `into`.
OutputPlace ListingPlacedIn(const std::string& into, const std::string& root,
                            const std::string& test_file,
                            const std::string& listing);

// Where a file is, or would be: its folder, by the folder's identity, and
// its name there as the file system compares names. "a.txt", "./a.txt",
// "x/../a.txt", and "link/a.txt" when link leads to ".", are one place; so
// are "a.txt" and "A.TXT" on Windows. A place stays the same when the file
// there is made or replaced.
struct Place {
  FileIdentity folder;
  std::string name;
  friend auto operator<=>(const Place&, const Place&) = default;
};

// The places of paths, asking `system` for each folder's identity once:
// the files of one folder cost one question in all, not one each.
class Places {
 public:
  explicit Places(CommandSystem& system) : system_(system) {}

  // None when the folder of `path` names nothing.
  std::optional<Place> Of(const std::string& path);
  // The name of a place, which needs no question to the system.
  std::string NameOf(const std::string& path);

 private:
  CommandSystem& system_;
  std::map<std::string, FileIdentity> folders_;  // by their spellings
};
