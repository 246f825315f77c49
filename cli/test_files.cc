#include "test_files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "failure_message.h"
#include "file_system.h"
#include "folder_listing.h"
#include "in_out_error.h"
#include "translation.h"
#include "tst2txt.h"

namespace fs = std::filesystem;

namespace {

// Paths travel as UTF-8; std::filesystem would read a narrow string in the
// ANSI code page on Windows.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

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

// A link to a folder counts too; a failed lookup gives false.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(PathOf(path), error);
}

std::string FolderProblem(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(PathOf(path), error);
  if (fs::is_directory(status)) return {};
  if (status.type() == fs::file_type::not_found) return _("no such folder");
  if (error) return FailureMessage(InOutCodeFor(error));
  return _("not a folder");
}

TestFilesFound TestFilesUnder(const std::string& folder) {
  TestFilesFound found;
  std::map<FolderIdentity, std::string> walked;  // and the path it was at
  // Folders still to read, taken from the back: a deep tree costs no stack.
  std::vector<fs::path> folders = {PathOf(folder)};
  while (!folders.empty()) {
    const fs::path next = std::move(folders.back());
    folders.pop_back();
    const std::string path = Utf8Of(next);
    FolderContents contents;
    try {
      contents = ReadFolder(path);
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
        folders.push_back(next / PathOf(entry.name));
      else if (entry.kind == EntryKind::kFile && IsTestFileName(entry.name))
        found.files.push_back(Utf8Of(next / PathOf(entry.name)));
    }
  }
  std::sort(found.files.begin(), found.files.end());
  std::sort(found.unreadable.begin(), found.unreadable.end(),
            [](const UnreadableFolder& a, const UnreadableFolder& b) {
              return a.path < b.path;
            });
  return found;
}

OutputPlace ListingPlacedIn(const std::string& into, const std::string& root,
                            const std::string& test_file,
                            const std::string& listing) {
  const fs::path name = PathOf(listing).filename();
  if (root.empty())
    return {Utf8Of((PathOf(into) / name).lexically_normal()), {}, {}};
  const fs::path below =
      PathOf(test_file).parent_path().lexically_relative(PathOf(root)) / name;
  return {Utf8Of((PathOf(into) / below).lexically_normal()), into,
          Utf8Of(below.lexically_normal())};
}

std::optional<Place> Places::Of(const std::string& path) {
  const fs::path given = PathOf(path);
  std::string folder = Utf8Of(given.parent_path());
  if (folder.empty()) folder = ".";
  auto known = folders_.find(folder);
  if (known == folders_.end()) {
    // A folder that is not there yet is asked again: -o makes folders.
    const std::optional<FileIdentity> identity =
        system_.IdentityOf(folder, nullptr);
    if (!identity) return std::nullopt;
    known = folders_.emplace(std::move(folder), *identity).first;
  }
  return Place{known->second, NameOf(path)};
}

std::string Places::NameOf(const std::string& path) {
  return system_.NameKeyOf(Utf8Of(PathOf(path).filename()));
}
