// A folder's entries on POSIX systems: readdir, typed by d_type where the
// file system gives it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <system_error>

#include "file_system.h"
#include "folder_listing.h"
#include "folders_posix.h"
#include "in_out_error.h"

namespace {

[[noreturn]] void ThrowErrno() {
  throw EInOutError(
      InOutCodeFor(std::error_code(errno, std::generic_category())));
}

struct CloseDir {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  return S_ISREG(mode) ? EntryKind::kFile : EntryKind::kOther;
}

// A link to a regular file is that file; a link to anything else (a
// folder, which a walk must not enter), a dangling link and one removed
// meanwhile are kOther.
EntryKind KindOfLink(int folder, const char* name) {
  struct stat info;
  if (::fstatat(folder, name, &info, 0) != 0) return EntryKind::kOther;
  return S_ISREG(info.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

EntryKind KindOf(int folder, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR: return EntryKind::kFolder;
    case DT_REG: return EntryKind::kFile;
    case DT_LNK: return KindOfLink(folder, entry.d_name);
    case DT_UNKNOWN: break;  // the file system does not say: ask
    default: return EntryKind::kOther;
  }
  struct stat info;
  if (::fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return EntryKind::kOther;
  if (S_ISLNK(info.st_mode)) return KindOfLink(folder, entry.d_name);
  return KindOfMode(info.st_mode);
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' &&
         (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

FolderContents ReadFolder(const std::string& top, const std::string& below) {
  int fd = -1;
  if (below.empty()) {
    fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else {
    const int above = OpenFolderOf(top, below + "/", false);
    fd = ::openat(above, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    ::close(above);
    errno = error;
  }
  if (fd < 0) ThrowErrno();
  const std::unique_ptr<DIR, CloseDir> folder(::fdopendir(fd));
  if (!folder) {
    const int error = errno;
    ::close(fd);
    errno = error;
    ThrowErrno();
  }
  FolderContents contents;
  struct stat info;
  if (::fstat(fd, &info) == 0) {
    contents.identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                     static_cast<std::uint64_t>(info.st_ino)};
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder.get());
    if (entry == nullptr) break;
    if (IsDotOrDotDot(entry->d_name)) continue;
    contents.entries.push_back({entry->d_name, KindOf(fd, *entry)});
  }
  if (errno != 0) ThrowErrno();
  return contents;
}
