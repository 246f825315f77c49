#include "tst_folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "command_system.h"
#include "folder_listing.h"
#include "in_out_error.h"
#include "utf8_path.h"

namespace fs = std::filesystem;

namespace {

// A name with something before its ".tst": ".tst" alone is a hidden file
// with no extension.
bool IsTestFileName(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(
      extension.begin(), extension.end(), extension.begin(),
      [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return extension == ".tst";
}

}  // namespace

InputPlace TestFilePlace(const std::string& folder, const std::string& path,
                         bool listing_beside) {
  if (folder.empty()) return {path, {}, {}, listing_beside};
  const fs::path below = PathOf(path).lexically_relative(PathOf(folder));
  return {path, folder, Utf8Of(below.lexically_normal()), listing_beside};
}

bool IsFolder(CommandSystem& system, const std::string& path) {
  try {
    return system.KindOf(path) == PathKind::kFolder;
  } catch (const EInOutError&) {
    return false;
  }
}

TestFilesFound TestFilesUnder(CommandSystem& system,
                              const std::string& folder) {
  TestFilesFound found;
  std::map<FileIdentity, std::string> walked;  // and the path it was at
  // Folders still to read, taken from the back: a deep tree costs no
  // stack. Each is reached from `folder` through the folders above it, none
  // followed if it has become a link meanwhile, and named below `folder`
  // as well (`below`, empty for `folder` itself).
  struct Unread {
    fs::path path;
    fs::path below;
  };
  std::vector<Unread> folders = {{PathOf(folder), {}}};
  while (!folders.empty()) {
    const Unread next = std::move(folders.back());
    folders.pop_back();
    const std::string path = Utf8Of(next.path);
    FolderContents contents;
    try {
      contents = system.ReadFolder(folder, Utf8Of(next.below));
    } catch (const EInOutError& error) {
      found.unreadable.push_back({path, error.ErrorCode()});
      continue;
    }
    if (contents.identity) {
      const auto [first, fresh] = walked.emplace(*contents.identity, path);
      if (!fresh) {
        found.walked_again.push_back({path, first->second});
        continue;
      }
    }
    // In name order, so that of two paths to one folder the first in name
    // order is the one walked, whatever order the folder lists them in.
    std::sort(contents.entries.begin(), contents.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) {
                return a.name > b.name;
              });
    for (const FolderEntry& entry : contents.entries) {
      if (entry.kind == EntryKind::kFolder)
        folders.push_back(
            {next.path / PathOf(entry.name), next.below / PathOf(entry.name)});
      else if (entry.kind == EntryKind::kFile && IsTestFileName(entry.name))
        found.files.push_back(Utf8Of(next.path / PathOf(entry.name)));
    }
  }
  std::sort(found.files.begin(), found.files.end());
  std::sort(found.unreadable.begin(), found.unreadable.end(),
            [](const UnreadableFolder& a, const UnreadableFolder& b) {
              return a.path < b.path;
            });
  return found;
}
