/*
 * Listing paths are joined lexically, while places are compared by asking the system which folder
 * each path lies in. Places keeps the identities it has found for its whole life, so a folder
 * replaced meanwhile still answers with its old one.
 */
#include "listing_paths.h"

#include <filesystem>

#include "command_system.h"
#include "failure_message.h"
#include "file_system.h"
#include "in_out_error.h"
#include "output_name.h"
#include "translation.h"
#include "utf8_path.h"

namespace fs = std::filesystem;

std::string FolderProblem(CommandSystem& system, const std::string& path) {
  try {
    switch (system.KindOf(path)) {
      case PathKind::kFolder: return {};
      case PathKind::kNothing: return _("no such folder");
      case PathKind::kOther: break;
    }
  } catch (const EInOutError& error) {
    return FailureMessage(error);
  }
  return _("not a folder");
}

OutputPlace ListingPlaceOf(const std::string& into, const std::string& root,
                           const std::string& test_file) {
  const std::string beside = OutputNameFor(test_file);
  if (into.empty()) return {beside, {}, {}, true};
  const fs::path name = PathOf(beside).filename();
  if (root.empty())
    return {Utf8Of((PathOf(into) / name).lexically_normal()), {}, {}};
  // With `into` "out" and `root` "t", "t/a/q.tst" gives "a/q.txt" here and "out/a/q.txt" in the
  // end. A file directly in `root` gives "./q.txt", whose dot lexically_normal() drops.
  const fs::path below =
      PathOf(test_file).parent_path().lexically_relative(PathOf(root)) / name;
  return {Utf8Of((PathOf(into) / below).lexically_normal()), into,
          Utf8Of(below.lexically_normal())};
}

std::optional<Place> Places::Of(const std::string& path) {
  const fs::path given = PathOf(path);
  std::string folder = Utf8Of(given.parent_path());
  // A bare "a.txt" has an empty parent path, which would name no folder to identify.
  if (folder.empty()) folder = ".";
  auto known = folders_.find(folder);
  if (known == folders_.end()) {
    // A folder that is not there yet is asked again: -o makes folders.
    const std::optional<FileIdentity> identity =
        system_.IdentityOf(folder, nullptr);
    if (!identity) return std::nullopt;
    known = folders_.emplace(std::move(folder), *identity).first;
  }
  // "d" and "./d" are separate keys in `folders_`, but their equal identities make the places
  // equal.
  return Place{known->second, NameOf(path)};
}

std::string Places::NameOf(const std::string& path) {
  return system_.NameKeyOf(Utf8Of(PathOf(path).filename()));
}
