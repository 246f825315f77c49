// Folders given to tst2txt -r, and where their listings go.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"

bool IsFolder(const std::string& path);

// Why `path` is no folder to write into: "no such folder", "not a
// folder", or the system's message; empty when it is one.
std::string FolderProblem(const std::string& path);

// Whether two paths name one file, as the system tells; false when either
// names nothing.
bool IsSameFile(const std::string& a, const std::string& b);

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

// The same key for two spellings of one path ("a.txt", "./a.txt",
// "x/../a.txt"), as far as the text of the paths tells. A relative path is
// taken from the current folder as it was at the first key: the program
// never changes it, and asking the system for it again for each of a
// folder's files would cost a system call each.
class PlaceKeys {
 public:
  std::string KeyOf(const std::string& path);

 private:
  std::optional<std::filesystem::path> current_folder_;
};
