// The entries of one folder, as the system lists them: all that a walk
// through folders (tst2txt -r) reads from the system. One source file per
// platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// What an entry is, links to folders not followed: a symbolic link or a
// junction to a folder is kOther, so that a walk does not enter it and no
// loop of links can hold it. A link to a file is the file.
enum class EntryKind { kFolder, kFile, kOther };

struct FolderEntry {
  std::string name;  // UTF-8, without the folder's path
  EntryKind kind;
};

// Which folder it is, whatever path reached it: device and inode, or
// volume serial and file index.
struct FolderIdentity {
  std::uint64_t volume;
  std::uint64_t index;
  friend bool operator<(const FolderIdentity& a, const FolderIdentity& b) {
    return std::tie(a.volume, a.index) < std::tie(b.volume, b.index);
  }
};

struct FolderContents {
  // None when the system cannot tell. A loop that no link shows (a bind
  // mount of a folder inside itself) is known by it.
  std::optional<FolderIdentity> identity;
  // In no particular order, without "." and "..".
  std::vector<FolderEntry> entries;
};

// Reads the folder `path` (UTF-8), however long its path is. Throws
// EInOutError with the code of what stopped it.
FolderContents ReadFolder(const std::string& path);
