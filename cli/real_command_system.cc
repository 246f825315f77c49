// The command's seam on the system it runs on: the platform's files and
// streams, and the standard library's view of paths.
#include <filesystem>
#include <system_error>

#include "command_system.h"
#include "in_out_error.h"
#include "utf8_path.h"

FileSystem& RealCommandSystem::files() { return RealFileSystem(); }

std::unique_ptr<InputFile> RealCommandSystem::OpenStandardInput() {
  return ::OpenStandardInput();
}

std::unique_ptr<OutputFile> RealCommandSystem::OpenStandardOutput(
    const InputFile& being_read) {
  return ::OpenStandardOutput(being_read);
}

bool RealCommandSystem::IsStandardOutput(const std::string& path) {
  return ::IsStandardOutput(path);
}

std::optional<FileIdentity> RealCommandSystem::IdentityOf(
    const std::string& path, std::uint64_t* names) {
  return ::IdentityOf(path, names);
}

std::string RealCommandSystem::NameKeyOf(std::string_view name) {
  return ::NameKeyOf(name);
}

PathKind RealCommandSystem::KindOf(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(PathOf(path), error);
  if (std::filesystem::is_directory(status)) return PathKind::kFolder;
  // A missing name on the way ("x.tst/out") names nothing as well.
  if (status.type() == std::filesystem::file_type::not_found)
    return PathKind::kNothing;
  if (error) throw EInOutError(InOutCodeFor(error));
  return PathKind::kOther;
}

FolderContents RealCommandSystem::ReadFolder(const std::string& folder,
                                             const std::string& below) {
  return ::ReadFolder(folder, below);
}
