/*
 * Keeps a tmpfs mounted on a folder for as long as the object lives, and turns a failed mount into
 * an exception with the errno text.
 */
#include "tmpfs.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}
}  // namespace

Tmpfs::Tmpfs(const std::string& folder, const std::string& size)
    : folder_(folder), options_("size=" + size) {
  std::filesystem::create_directories(folder_);
  if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options_.c_str()) != 0)
    Fail("cannot mount a tmpfs on " + folder_);
}

// With MNT_DETACH a file still open inside does not make the unmount fail as busy.
Tmpfs::~Tmpfs() { ::umount2(folder_.c_str(), MNT_DETACH); }

void Tmpfs::RemountReadOnly() {
  // A remount should repeat the first mount's options, hence options_.
  if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
              options_.c_str()) != 0)
    Fail("cannot remount " + folder_ + " read-only");
}

std::string Tmpfs::operator/(const std::string& name) const {
  return folder_ + "/" + name;
}
