// Where the command line puts listings (-o), and how it tells two paths
// to one place apart from two places.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>

#include "file_system.h"

class CommandSystem;

// Why `path` is no folder to write into: "no such folder", "not a
// folder", or the system's message; empty when it is one.
std::string FolderProblem(CommandSystem& system, const std::string& path);

// Where the listing of `test_file` goes: beside it, or with `into` (-o)
// into that folder, at the place that `test_file` has below `root` when
// -r found it there (OutputPlace::below, the folders on the way made
// there), else straight into it.
OutputPlace ListingPlaceOf(const std::string& into, const std::string& root,
                           const std::string& test_file);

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
