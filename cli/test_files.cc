#include "test_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "file_system.h"
#include "in_out_error.h"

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

bool IsTestFileName(const fs::path& path) {
  std::string extension = Utf8Of(path.extension());
  std::transform(
      extension.begin(), extension.end(), extension.begin(),
      [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return extension == ".tst";
}

[[noreturn]] void Throw(const std::error_code& error) {
  throw EInOutError(InOutCodeFor(error));
}

}  // namespace

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(PathOf(path), error);
}

std::vector<std::string> TestFilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator it(PathOf(folder), error), end;
  for (; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && IsTestFileName(it->path()))
      files.push_back(Utf8Of(it->path()));
  }
  if (error) Throw(error);
  std::sort(files.begin(), files.end());
  return files;
}

std::string ListingPlacedIn(const std::string& into, const std::string& root,
                            const std::string& test_file,
                            const std::string& listing, bool make_folders) {
  const fs::path relative =
      root.empty()
          ? fs::path()
          : PathOf(test_file).parent_path().lexically_relative(PathOf(root));
  const fs::path place = PathOf(into) / relative / PathOf(listing).filename();
  // The folder named by the user must exist; those below it are ours.
  std::error_code error;
  if (!fs::is_directory(PathOf(into), error)) throw EInOutError(kFileNotFound);
  if (make_folders) {
    fs::create_directories(place.parent_path(), error);
    if (error) Throw(error);
  }
  return Utf8Of(place.lexically_normal());
}

std::string PlaceKeys::KeyOf(const std::string& path) {
  const fs::path given = PathOf(path);
  std::error_code error;
  // Rooted, and on Windows a drive's own current folder may come in.
  if (given.has_root_name() || given.has_root_directory()) {
    const fs::path absolute = fs::absolute(given, error);
    return Utf8Of((error ? given : absolute).lexically_normal());
  }
  if (!current_folder_) {
    const fs::path folder = fs::current_path(error);
    current_folder_ = error ? fs::path() : folder;
  }
  return Utf8Of((*current_folder_ / given).lexically_normal());
}
