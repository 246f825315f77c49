// The entries of one folder, as the system lists them: all that a walk
// through folders (tst2txt -r) reads from the system. One source file per
// platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"

// What an entry is, links to folders not followed: a symbolic link or a
// junction to a folder is kOther, so that a walk does not enter it and no
// loop of links can hold it. A link to a file is the file.
enum class EntryKind { kFolder, kFile, kOther };

struct FolderEntry {
  std::string name;  // UTF-8, without the folder's path
  EntryKind kind;
};

struct FolderContents {
  // Which folder it is, whatever path reached it; none when the system
  // cannot tell. A loop that no link shows (a bind mount of a folder
  // inside itself) is known by it.
  std::optional<FileIdentity> identity;
  // In no particular order, without "." and "..".
  std::vector<FolderEntry> entries;
};

// Reads the folder `folder` (UTF-8), or with `below`, the folder `below`
// inside it, each folder on the way through `below` entered without
// following a link (InputPlace), however long the path. Throws
// EInOutError with the code of what stopped it.
FolderContents ReadFolder(const std::string& folder,
                          const std::string& below = {});
