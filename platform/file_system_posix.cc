// The file layer on POSIX systems.
//
// Windows keeps file_system.h's sharing contract with share modes; POSIX
// has none, so this file keeps it with an advisory lock, shared for the
// input and exclusive for the output (two conversions never write one file
// at once), and with an explicit check, made before the output is emptied,
// that the output is not the file being read.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "file_system.h"
#include "folders_posix.h"
#include "in_out_error.h"

const std::string_view kPathSeparators = "/";

namespace {

// errno to the Windows code of the same meaning, which the messages are
// keyed on. docs/errors.md lists this table.
int CodeForErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ELOOP: return kPathNotFound;
    case ENAMETOOLONG: return kNameTooLong;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    case ETXTBSY:
    case EWOULDBLOCK: return kSharingViolation;
    case EEXIST: return 80;  // ERROR_FILE_EXISTS
    case EINVAL: return 87;  // ERROR_INVALID_PARAMETER
    case EPIPE: return kBrokenPipe;
    case EBUSY: return 170;  // ERROR_BUSY
    case ENXIO:
    case ENODEV: return 21;  // ERROR_NOT_READY
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EFBIG: return kFileTooLarge;
    case EIO: return 1117;  // ERROR_IO_DEVICE
    default: return kGeneralFailure;
  }
}

[[noreturn]] void ThrowErrno() { throw EInOutError(CodeForErrno(errno)); }

// Owns a descriptor (none when negative); closing it by hand reports the
// error, the destructor closes quietly. Moved into the file that uses it,
// so that a failed allocation of that file still closes it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  // Gives the descriptor up to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }

  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
  }

 private:
  int fd_;
};

std::size_t ReadSome(int fd, char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) ThrowErrno();
  }
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (put == 0) throw EInOutError(kDiskFull);
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Takes an advisory lock without waiting; a holder of a conflicting lock is
// another program using the file, as a sharing violation is on Windows.
void Lock(int fd, int operation) {
  if (::flock(fd, operation | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) throw EInOutError(kSharingViolation);
  // File systems without flock support keep no locks; carry on without.
}

// Reads a regular file up to the size it had when it was opened: a file
// that another program keeps appending to would otherwise be read until
// the disk is full. One that ends before that size was cut meanwhile, and
// fails (kFileChanged) rather than give a cut listing. Windows keeps such
// writers out with its share modes. A FIFO is read as it comes, to its
// writer's end, and so is a file whose size reads 0 (/proc/self/status
// holds bytes all the same).
class PosixInputFile : public InputFile {
 public:
  // Takes ownership of the descriptor, with what fstat said of it;
  // `folder` is the folder it was opened in, where it is known.
  explicit PosixInputFile(Descriptor fd,
                          std::shared_ptr<const Descriptor> folder = nullptr)
      : fd_(std::move(fd)), folder_(std::move(folder)) {
    if (::fstat(fd_.get(), &info_) != 0) ThrowErrno();
    if (S_ISREG(info_.st_mode) && info_.st_size > 0)
      left_ = static_cast<std::uint64_t>(info_.st_size);
  }

  std::size_t Read(char* buffer, std::size_t capacity) override {
    if (left_ < capacity) capacity = static_cast<std::size_t>(left_);
    if (capacity == 0) return 0;
    const std::size_t got = ReadSome(fd_.get(), buffer, capacity);
    if (left_ == kNoLimit) return got;
    if (got == 0) throw EInOutError(kFileChanged);
    left_ -= got;
    return got;
  }
  void Close() override { fd_.Close(); }
  bool IsDiskFile() const override { return S_ISREG(info_.st_mode); }

  int fd() const { return fd_.get(); }
  // Which file it is, as it was opened.
  const struct stat& info() const { return info_; }
  const std::shared_ptr<const Descriptor>& folder() const { return folder_; }

 private:
  Descriptor fd_;
  std::shared_ptr<const Descriptor> folder_;
  struct stat info_ = {};
  static constexpr std::uint64_t kNoLimit = UINT64_MAX;
  std::uint64_t left_ = kNoLimit;  // no limit but the end, on a pipe
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(Descriptor fd) : fd_(std::move(fd)) {}

  int fd() const { return fd_.get(); }

  void Write(const char* data, std::size_t size) override {
    WriteAll(fd_.get(), data, size);
  }
  void Close() override { fd_.Close(); }

 private:
  Descriptor fd_;
};

// A test file is a regular file or a pipe. A folder opens for reading here
// but cannot be read; Windows refuses it at the open with "access denied",
// and so does this layer. Devices are refused too: /dev/zero or
// /dev/urandom would never end, a terminal would wait for typing, and none
// of them is a test file.
void RefuseAllButFilesAndPipes(const struct stat& info) {
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
    throw EInOutError(kAccessDenied);
}

// A listing is a regular file. A FIFO at its name would wait for a reader
// or swallow the listing, and a device may act on what is written to it:
// both are refused at once, untouched.
void RefuseAllButFiles(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) throw EInOutError(kAccessDenied);
}

// A listing with no write bit at all is its owner's sign that it must
// stay, to root too, who may write any file whatever its bits say.
void RefuseReadOnly(const struct stat& info) {
  if ((info.st_mode & 0222) == 0) throw EInOutError(kAccessDenied);
}

bool SameFile(const struct stat& a, const struct stat& b);

// The identity of what `being_read` reads, where it is known.
const struct stat* IdentityOf(const InputFile& being_read);

// Whether `output` is the very file `being_read` (IdentityOf) names.
bool IsBeingRead(const struct stat& output, const struct stat* being_read) {
  return being_read != nullptr && SameFile(output, *being_read);
}

// A symbolic link at the listing's name (`name` in `folder`, a descriptor
// or AT_FDCWD) is never written through: in a shared folder anyone may
// plant one there, pointing at any file of the user's. A link to the test
// file itself is the same-file case, as a hard link is. Throws unless the
// name is no link after all (a loop in the folders on its way), leaving
// that error to the caller.
void RefuseLink(int folder, const std::string& name,
                const struct stat* being_read) {
  struct stat info;
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(info.st_mode))
    return;
  if (::fstatat(folder, name.c_str(), &info, 0) == 0 &&
      IsBeingRead(info, being_read))
    throw EInOutError(kSharingViolation);
  throw EInOutError(kAccessDenied);
}

// Refuses to replace `old`, what is at `name` in `folder`, unless it is a
// listing that may be replaced: a regular file, no link, not the file
// being read, and one that may be written. A listing its owner made
// read-only stays as it is, as it would if it were written in place.
void RefuseToReplace(int folder, const std::string& name,
                     const struct stat& old, const struct stat* being_read) {
  if (S_ISLNK(old.st_mode)) RefuseLink(folder, name, being_read);
  RefuseAllButFiles(old);
  if (IsBeingRead(old, being_read)) throw EInOutError(kSharingViolation);
  RefuseReadOnly(old);
  if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) ThrowErrno();
}

// The new file that a ReplacingOutputFile writes, where the handler of a
// signal that stops the process can remove it: `name` in the folder `dir`
// (a descriptor, or AT_FDCWD), while `set`. One at a time, as the command
// line writes its listings; the handler may call only async-signal-safe
// functions, so all it needs is here, in static storage.
struct PendingFile {
  volatile sig_atomic_t set;
  volatile sig_atomic_t dir;
  char name[PATH_MAX];
};
PendingFile pending;

extern "C" void RemovePendingFileAndStop(int signal) {
  if (pending.set) ::unlinkat(pending.dir, pending.name, 0);
  // The action is the default again (SA_RESETHAND): the process stops as
  // the signal would have stopped it, once this handler returns.
  ::raise(signal);
}

// On the first use: a signal that stops the process removes the pending
// file first. A signal that was ignored (nohup) stays ignored. A stop that
// no handler sees (SIGKILL, the OOM killer) leaves nothing as long as the
// file has no name, which it has only for the moment of a rename where
// the system makes unnamed files.
void RemovePendingFileOnSignals() {
  static const bool installed = [] {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      struct sigaction action = {};
      if (::sigaction(signal, nullptr, &action) != 0 ||
          action.sa_handler != SIG_DFL)
        continue;
      action.sa_handler = RemovePendingFileAndStop;
      action.sa_flags = SA_RESETHAND | SA_RESTART;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// Names the new file beside the listing, by `make(name)`, which returns
// false with errno set when it cannot. The name is hidden, and the
// process's own, so that two runs at once never write one file; `prefix`
// is the listing's folder as a path ("" or ending in '/') when `dir` is
// AT_FDCWD. Sets `pending` before the file is named, so that a signal
// between the two cannot leave it behind; a name already taken (a stale
// file of a process long gone) is passed over.
template <typename Make>
void NamePendingFile(int dir, const std::string& prefix, Make make) {
  RemovePendingFileOnSignals();
  // Asked once: in a folder of small files every system call counts. A child
  // forked later takes the parent's name, is told EEXIST and takes the next.
  static const long kProcess = static_cast<long>(::getpid());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    pending.set = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const int length = std::snprintf(pending.name, sizeof pending.name,
                                     "%s.tst2txt-%ld-%u.tmp", prefix.c_str(),
                                     kProcess, attempt);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof pending.name)
      throw EInOutError(kPathNotFound);
    pending.dir = dir;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pending.set = 1;
    if (make(pending.name)) return;
    pending.set = 0;
    if (errno != EEXIST) ThrowErrno();
  }
  throw EInOutError(80);  // ERROR_FILE_EXISTS
}

// Whether a file with no name can be given one: by its descriptor alone
// (AT_EMPTY_PATH), which takes the capability CAP_DAC_READ_SEARCH, or
// through /proc. Each is tried until it is seen to fail for want of what
// it takes; the first costs less.
std::atomic<bool> links_by_descriptor = true;
bool LinksThroughProc() {
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return proc;
}

// Gives the unnamed file `fd` the name `name` in the folder `dir`; false
// with errno set when it cannot.
bool LinkUnnamedFile(int fd, int dir, const char* name) {
#ifdef AT_EMPTY_PATH
  if (links_by_descriptor) {
    if (::linkat(fd, "", dir, name, AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    // Without the capability the call fails as if the file had no name.
    links_by_descriptor = false;
  }
#endif
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, path, dir, name, AT_SYMLINK_FOLLOW) == 0;
}

// A file with no name yet in the listing's folder (O_TMPFILE), made with
// `mode` (less the umask), to be linked at its name once whole; none (a
// negative descriptor) where the system makes no such files, or cannot
// link them (no /proc, no capability).
Descriptor MakeUnnamedFile(int dir, const std::string& prefix, mode_t mode) {
#ifdef O_TMPFILE
  if (!links_by_descriptor && !LinksThroughProc()) return Descriptor(-1);
  const std::string folder = prefix.empty() ? "." : prefix;
  Descriptor made(
      ::openat(dir, folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (made.get() >= 0 || errno == EOPNOTSUPP || errno == EISDIR ||
      errno == EINVAL)
    return made;
  ThrowErrno();
#else
  (void)dir;
  (void)prefix;
  (void)mode;
  return Descriptor(-1);
#endif
}

// As an editor that replaces a file does: the new one is the old one's
// owner's, with its permission bits, as far as the system allows (root
// may give a file to anyone, a user only to a group of theirs). A file of
// the caller's own with the usual bits costs no call: the process's ids
// and umask are asked once, as the program never changes them.
// `made_with` is the mode the new file was made with, before the umask.
void TakeOwnerAndMode(int fd, const struct stat& old, mode_t made_with) {
  static const mode_t kUmask = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
  }();
  static const uid_t kUser = ::geteuid();
  static const gid_t kGroup = ::getegid();
  const bool owner_differs = old.st_uid != kUser || old.st_gid != kGroup;
  if (owner_differs && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  // After fchown, which clears the set-user-ID bits.
  const mode_t bits = old.st_mode & 07777;
  if (owner_differs || bits != (made_with & ~kUmask)) (void)!::fchmod(fd, bits);
}

// The names of the extended attributes of the file `fd`, or else of the
// file at `path`, each ended by a NUL; ENOTSUP (a file system that keeps
// none) is none.
std::string AttributeNames(int fd, const std::string& path) {
  std::string names;
  for (;;) {
    const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0)
                                 : ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return {};
    if (size < 0) throw EInOutError(kAttributesNotKept);
    if (size == 0) return {};
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got =
        fd >= 0 ? ::flistxattr(fd, names.data(), names.size())
                : ::llistxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    // ERANGE: one was added meanwhile.
    if (errno != ERANGE) throw EInOutError(kAttributesNotKept);
  }
}

// The value of the attribute `name` of `fd` (or of `path`); none when it
// has none, since it was removed meanwhile.
std::optional<std::string> AttributeValue(int fd, const std::string& path,
                                          const char* name) {
  std::string value;
  for (;;) {
    const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name, nullptr, 0)
                                 : ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0 && errno == ENODATA) return std::nullopt;
    if (size < 0) throw EInOutError(kAttributesNotKept);
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got =
        fd >= 0 ? ::fgetxattr(fd, name, value.data(), value.size())
                : ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) throw EInOutError(kAttributesNotKept);
  }
}

// Gives the new file `to` every extended attribute of the old listing
// (`from`, or the file at `path` when it could not be opened): its ACL
// (system.posix_acl_access) and the user's own (user.*) among them, as a
// careful editor keeps them. Called after the mode is set, since an ACL
// sets the group's bits. One that cannot be set, and that the new file
// does not have already as the system gave it (a security label), fails
// with kAttributesNotKept: the old listing is kept rather than replaced
// by a file open to others than it was. For the same reason an ACL that
// the new file took from its folder's default ACL is removed when the
// old listing had none.
void KeepAttributes(int from, const std::string& path, int to) {
  static constexpr char kAccessAcl[] = "system.posix_acl_access";
  const std::string names = AttributeNames(from, path);
  bool had_acl = false;
  for (std::size_t start = 0; start < names.size();) {
    const char* name = names.c_str() + start;
    start += std::strlen(name) + 1;
    const std::optional<std::string> value = AttributeValue(from, path, name);
    if (!value) continue;
    had_acl |= std::strcmp(name, kAccessAcl) == 0;
    if (::fsetxattr(to, name, value->data(), value->size(), 0) == 0) continue;
    if (AttributeValue(to, {}, name) != value)
      throw EInOutError(kAttributesNotKept);
  }
  if (!had_acl && ::fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA &&
      errno != ENOTSUP)
    throw EInOutError(kAttributesNotKept);
}

// A listing written whole and only then given its name. The new file is
// made with none (MakeUnnamedFile) and linked at the listing's name once
// whole, so that a failure or any stop, SIGKILL too, has nothing to
// remove: a folder of new listings costs no call more than files made at
// their names. Over a listing, what is written is first compared with
// it: one that comes out the same (a batch converted again) is kept,
// dated now, with no new file at all. From the first byte that differs,
// the listing goes to a new unnamed file, made open to its owner alone
// and given the old one's owner, mode and extended attributes (its ACL)
// before anything is written; Close() links it under a name of its own
// (NamePendingFile) only for the moment of the rename over the old one.
// Where the system makes no unnamed files, the new file has that name
// from the start, made as closed, and the destructor removes it if it is
// never renamed. A file system frees and makes an inode for each listing
// replaced so, which costs more than the writing.
class ReplacingOutputFile : public OutputFile {
 public:
  // `dir` is the listing's folder (AT_FDCWD for the current one, where
  // `name` and `prefix` are paths from it); `old` what is at the name, if
  // anything; `being_read` the test file (IdentityOf), if known.
  ReplacingOutputFile(std::shared_ptr<const Descriptor> dir, int at,
                      std::string prefix, std::string name,
                      const struct stat* old, const struct stat* being_read)
      : dir_(std::move(dir)),
        at_(at),
        prefix_(std::move(prefix)),
        name_(std::move(name)) {
    if (being_read != nullptr) being_read_ = *being_read;
    if (old == nullptr) {
      fd_ = MakeUnnamedFile(at_, prefix_, kNewMode);
      if (fd_.get() < 0) MakeNamedFile(kNewMode);
      return;
    }
    old_ = *old;
    replacing_ = true;
    if (!OpenOld()) Diverge();
  }
  ~ReplacingOutputFile() override {
    if (committed_ || temporary_.empty()) return;
    ::unlinkat(at_, temporary_.c_str(), 0);
    pending.set = 0;
  }

  void Write(const char* data, std::size_t size) override {
    if (fd_.get() < 0) {
      if (SameAsOld(data, size)) {
        if (kept_.size() == same_ && same_ + size <= kKeptAtMost)
          kept_.append(data, size);
        same_ += size;
        return;
      }
      Diverge();
    }
    WriteAll(fd_.get(), data, size);
  }
  void Close() override {
    if (fd_.get() < 0) {
      if (same_ == static_cast<std::uint64_t>(old_.st_size)) {
        committed_ = true;
        (void)::futimens(old_fd_.get(), nullptr);
        return;
      }
      Diverge();
    }
    if (temporary_.empty()) {
      if (!replacing_) {
        if (LinkUnnamedFile(fd_.get(), at_, name_.c_str())) {
          committed_ = true;
          fd_.Close();
          return;
        }
        if (errno != EEXIST) ThrowErrno();
        TakeOverNewcomer();
      }
      NamePendingFile(at_, prefix_, [this](const char* temporary) {
        return LinkUnnamedFile(fd_.get(), at_, temporary);
      });
      temporary_ = pending.name;
    }
    if (!replacing_) TakeOverNewcomer();
    fd_.Close();
    if (::renameat(at_, temporary_.c_str(), at_, name_.c_str()) != 0)
      ThrowErrno();
    committed_ = true;
    pending.set = 0;
  }

 private:
  // A new listing is made as any new file; one that replaces another is
  // open to its owner alone until it has the old one's mode and ACL.
  static constexpr mode_t kNewMode = 0666;
  static constexpr mode_t kReplacingMode = 0600;

  void MakeNamedFile(mode_t mode) {
    NamePendingFile(at_, prefix_, [this, mode](const char* temporary) {
      fd_ = Descriptor(::openat(at_, temporary,
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      return fd_.get() >= 0;
    });
    temporary_ = pending.name;
  }

  // Whether the old listing holds `data` at the offset the new one has
  // reached.
  bool SameAsOld(const char* data, std::size_t size) {
    if (same_ + size > static_cast<std::uint64_t>(old_.st_size)) return false;
    for (std::size_t done = 0; done < size;) {
      const std::size_t piece = std::min(size - done, sizeof compared_);
      const ssize_t got = ::pread(old_fd_.get(), compared_, piece,
                                  static_cast<off_t>(same_ + done));
      if (got != static_cast<ssize_t>(piece) ||
          std::memcmp(compared_, data + done, piece) != 0)
        return false;
      done += piece;
    }
    return true;
  }

  // Opens the old listing to compare with: true when it is open, false
  // when it may be written but not read. O_NONBLOCK: a FIFO swapped in
  // since it was seen must not hang the open. Anything swapped in is
  // only compared with, as the old listing would be, and copied from only
  // when it is the file seen (RefuseChangedOld).
  bool OpenOld() {
    old_fd_ = Descriptor(::openat(
        at_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return old_fd_.get() >= 0;
  }

  // A file that another program put at the name of a new listing while it
  // was written is replaced only as one there from the start would be:
  // refused as it would be, or else its owner, mode and attributes given
  // to the new listing, which has no name yet or only its own.
  void TakeOverNewcomer() {
    struct stat found;
    if (::fstatat(at_, name_.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return;
      ThrowErrno();
    }
    RefuseToReplace(at_, name_, found, being_read_ ? &*being_read_ : nullptr);
    old_ = found;
    replacing_ = true;
    OpenOld();
    TakeOwnerAndMode(fd_.get(), old_, kNewMode);
    KeepAttributes(old_fd_.get(), OldPath(), fd_.get());
  }

  // Fails with kFileChanged when another program has written the old
  // listing since it was seen at the name (its size or times differ):
  // the bytes copied from it may then be its, not the ones compared.
  void RefuseChangedOld() const {
    struct stat now;
    if (::fstat(old_fd_.get(), &now) != 0) ThrowErrno();
    if (!SameFile(now, old_) || now.st_size != old_.st_size ||
        now.st_mtim.tv_sec != old_.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != old_.st_mtim.tv_nsec ||
        now.st_ctim.tv_sec != old_.st_ctim.tv_sec ||
        now.st_ctim.tv_nsec != old_.st_ctim.tv_nsec)
      throw EInOutError(kFileChanged);
  }

  // The new listing differs from the old: it goes to a file of its own,
  // the old one's owner's with its mode and attributes, and takes the
  // bytes that were the same: from `kept_` when it holds them all, or
  // else from the old listing, which must not have changed meanwhile.
  void Diverge() {
    fd_ = MakeUnnamedFile(at_, prefix_, kReplacingMode);
    if (fd_.get() < 0) MakeNamedFile(kReplacingMode);
    TakeOwnerAndMode(fd_.get(), old_, kReplacingMode);
    KeepAttributes(old_fd_.get(), OldPath(), fd_.get());
    if (kept_.size() == same_) {
      WriteAll(fd_.get(), kept_.data(), kept_.size());
      return;
    }
    RefuseChangedOld();
    for (std::uint64_t copied = 0; copied < same_;) {
      const std::size_t piece = static_cast<std::size_t>(
          std::min<std::uint64_t>(same_ - copied, sizeof compared_));
      const ssize_t got =
          ::pread(old_fd_.get(), compared_, piece, static_cast<off_t>(copied));
      if (got < 0) ThrowErrno();
      if (got == 0) throw EInOutError(kFileChanged);
      WriteAll(fd_.get(), compared_, static_cast<std::size_t>(got));
      copied += static_cast<std::uint64_t>(got);
    }
    RefuseChangedOld();
  }

  // The old listing as a path, for a listing that could not be opened
  // (one that may be written but not read).
  std::string OldPath() const {
    if (old_fd_.get() >= 0) return {};
    if (at_ == AT_FDCWD) return name_;
    return "/proc/self/fd/" + std::to_string(at_) + "/" + name_;
  }

  std::shared_ptr<const Descriptor> dir_;  // holds `at_` open, if not AT_FDCWD
  int at_;
  std::string prefix_;
  std::string name_;
  Descriptor fd_{-1};       // none while the new listing is the old so far
  std::string temporary_;   // empty while the file has no name
  bool replacing_ = false;  // a listing was at the name
  bool committed_ = false;
  struct stat old_ = {};
  Descriptor old_fd_{-1};
  std::optional<struct stat> being_read_;
  std::uint64_t same_ = 0;  // bytes written that the old listing holds
  // The first of them, when no more than kKeptAtMost: most listings that
  // differ from the old one do so early, and take nothing from it.
  static constexpr std::uint64_t kKeptAtMost = 256 * 1024;
  std::string kept_;
  char compared_[16 * 1024];
};

// Folders are opened only to work in (O_PATH: a folder that may be
// searched but not read is fine) and never as the link at their name.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

int OpenFolderOf(const std::string& folder, const std::string& below,
                 bool make) {
  Descriptor at(::open(folder.c_str(), kFolderFlags));
  if (at.get() < 0) throw EInOutError(CodeForErrno(errno)).WithPath(folder);
  std::string walked = folder;
  for (std::size_t start = 0, end;
       (end = below.find('/', start)) != std::string::npos; start = end + 1) {
    const std::string part = below.substr(start, end - start);
    if (part.empty() || part == ".") continue;
    if (walked.back() != '/') walked += '/';
    walked += part;
    if (make && ::mkdirat(at.get(), part.c_str(), 0777) != 0 && errno != EEXIST)
      throw EInOutError(CodeForErrno(errno)).WithPath(walked);
    Descriptor next(
        ::openat(at.get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
    if (next.get() < 0) {
      int code = CodeForErrno(errno);
      struct stat info;
      if (::fstatat(at.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode))
        code = kAccessDenied;
      throw EInOutError(code).WithPath(walked);
    }
    at = std::move(next);
  }
  return at.Release();
}

namespace {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenInput(const std::string& path) override {
    return OpenInputAt(InputPlace{path, {}, {}, true});
  }

  // The test file is opened in its folder, which is opened first and held
  // by the input when its listing goes beside it (beside_test_file), so
  // that the listing goes there, wherever that folder is by then. A name
  // without a folder is in the current folder, which the process holds
  // already.
  std::unique_ptr<InputFile> OpenInputAt(const InputPlace& place) override {
    const std::string& path = place.below.empty() ? place.path : place.below;
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
      // No name in a folder: a folder itself, refused as one.
      return OpenIn(nullptr, AT_FDCWD, place.path);
    }
    // A listing elsewhere needs no folder held: the path is followed as
    // the user gave it, in one call.
    if (place.below.empty() &&
        (slash == std::string::npos || !place.listing_beside))
      return OpenIn(nullptr, AT_FDCWD, place.path);
    std::string folder, below;
    if (place.below.empty()) {
      folder = slash == 0 ? "/" : path.substr(0, slash);
    } else {
      folder = place.folder;
      below = path.substr(0, slash + 1);
    }
    auto opened =
        std::make_shared<const Descriptor>(OpenFolderOf(folder, below, false));
    const int at = opened->get();
    return OpenIn(std::move(opened), at, name);
  }

  // A device is refused before it is opened, since opening some devices
  // does something; the check after the open closes the race with a file
  // swapped in meanwhile. A FIFO's open waits for a writer, as cat's does.
  // `name` is in the folder `at`, which `folder` holds open (AT_FDCWD and
  // none for the current folder or a path as it is).
  static std::unique_ptr<InputFile> OpenIn(
      std::shared_ptr<const Descriptor> folder, int at,
      const std::string& name) {
    struct stat info;
    if (::fstatat(at, name.c_str(), &info, 0) != 0) ThrowErrno();
    RefuseAllButFilesAndPipes(info);
    Descriptor fd(::openat(at, name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) ThrowErrno();
    auto input =
        std::make_unique<PosixInputFile>(std::move(fd), std::move(folder));
    RefuseAllButFilesAndPipes(input->info());
    Lock(input->fd(), LOCK_SH);
    return input;
  }

  std::unique_ptr<OutputFile> CreateOutput(
      const std::string& path, const InputFile& being_read) override {
    // Most listings are new. A file made here and now is a regular file,
    // empty and not the one being read, so none of the checks below is
    // needed: two system calls fewer a file, which counts in a folder of
    // small files. Anything already at the name goes the careful way.
    Descriptor made(::open(path.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK,
                           0666));
    if (made.get() >= 0) {
      auto output = std::make_unique<PosixOutputFile>(std::move(made));
      Lock(output->fd(), LOCK_EX);
      return output;
    }
    if (errno != EEXIST) ThrowErrno();
    return OpenExistingOutput(path, being_read);
  }

  // The listing is made under a name of its own, so that the old one stays
  // whole until the new one is; checked first by its name, since nothing
  // is ever opened at it: the rename replaces a link or file swapped in
  // meanwhile without writing through it.
  std::unique_ptr<OutputFile> ReplaceOutput(
      const OutputPlace& place, const InputFile& being_read) override {
    std::shared_ptr<const Descriptor> dir;
    int at = AT_FDCWD;
    std::string prefix, name;
    const auto* test_file = dynamic_cast<const PosixInputFile*>(&being_read);
    if (place.beside_test_file && test_file != nullptr) {
      dir = test_file->folder();
      if (dir) at = dir->get();
      name = place.path.substr(place.path.rfind('/') + 1);
    } else if (place.below.empty()) {
      name = place.path;
      prefix = name.substr(0, name.rfind('/') + 1);
    } else {
      dir = std::make_shared<const Descriptor>(
          OpenFolderOf(place.folder, place.below, true));
      at = dir->get();
      name = place.below.substr(place.below.rfind('/') + 1);
    }
    struct stat old;
    const bool existed =
        ::fstatat(at, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!existed && errno != ENOENT) ThrowErrno();
    const struct stat* read = IdentityOf(being_read);
    if (existed) RefuseToReplace(at, name, old, read);
    return std::make_unique<ReplacingOutputFile>(
        std::move(dir), at, std::move(prefix), name, existed ? &old : nullptr,
        read);
  }

 private:
  static std::unique_ptr<OutputFile> OpenExistingOutput(
      const std::string& path, const InputFile& being_read) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0) {
      if (S_ISLNK(info.st_mode))
        RefuseLink(AT_FDCWD, path, IdentityOf(being_read));
      RefuseAllButFiles(info);
    }
    // Open without truncating: if this is the file being read (the same
    // path or a hard link to it), it must stay untouched. O_NONBLOCK: a
    // FIFO swapped in meanwhile must not hang the open; O_NOFOLLOW: nor
    // may a link swapped in be written through.
    Descriptor opened(
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666));
    if (opened.get() < 0) {
      const int error = errno;
      if (error == ELOOP) RefuseLink(AT_FDCWD, path, IdentityOf(being_read));
      throw EInOutError(CodeForErrno(error));
    }
    auto output = std::make_unique<PosixOutputFile>(std::move(opened));
    const int fd = output->fd();
    if (::fstat(fd, &info) != 0) ThrowErrno();
    RefuseAllButFiles(info);
    if (IsBeingRead(info, IdentityOf(being_read)))
      throw EInOutError(kSharingViolation);
    RefuseReadOnly(info);
    Lock(fd, LOCK_EX);
    // A new, empty file is not truncated: ext4 takes a truncate to zero as
    // a file being replaced and flushes it to disk at close, which doubles
    // the cost of converting a folder of small files.
    if (info.st_size != 0 && ::ftruncate(fd, 0) != 0) ThrowErrno();
    return output;
  }
};

// A write beyond the process's file size limit (ulimit -f) fails with
// EFBIG, reported as any failed write is, rather than stop the process
// with SIGXFSZ, which no handler could let remove what it wrote.
void WritesBeyondTheSizeLimitFail() {
  static const bool ignored = [] {
    struct sigaction action = {};
    if (::sigaction(SIGXFSZ, nullptr, &action) == 0 &&
        action.sa_handler == SIG_DFL)
      ::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

class StandardInput : public InputFile {
 public:
  StandardInput() {
    if (::fstat(STDIN_FILENO, &info_) != 0) info_.st_mode = 0;
  }
  std::size_t Read(char* buffer, std::size_t capacity) override {
    return ReadSome(STDIN_FILENO, buffer, capacity);
  }
  void Close() override {}
  const struct stat& info() const { return info_; }

 private:
  struct stat info_ = {};
};

// The identity of what `being_read` reads: a file of ours, or standard
// input redirected from a file.
const struct stat* IdentityOf(const InputFile& being_read) {
  if (auto* file = dynamic_cast<const PosixInputFile*>(&being_read))
    return &file->info();
  if (auto* file = dynamic_cast<const StandardInput*>(&being_read))
    return S_ISREG(file->info().st_mode) ? &file->info() : nullptr;
  return nullptr;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class StandardStream : public OutputFile {
 public:
  explicit StandardStream(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override {
    WriteAll(fd_, data, size);
  }
  void Close() override {}

 private:
  int fd_;
};

}  // namespace

int InOutCodeFor(const std::error_code& error) {
  return CodeForErrno(error.default_error_condition().value());
}

FileSystem& RealFileSystem() {
  static PosixFileSystem files;
  WritesBeyondTheSizeLimitFail();
  return files;
}

std::unique_ptr<InputFile> OpenStandardInput() {
  return std::make_unique<StandardInput>();
}

std::unique_ptr<OutputFile> OpenStandardOutput(const InputFile& being_read) {
  // Output appended to the very file being read would be read back, and
  // the file would grow for as long as the disk lasts.
  struct stat info;
  if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode) &&
      IsBeingRead(info, IdentityOf(being_read)))
    throw EInOutError(kSharingViolation);
  return OpenStandardOutput();
}

std::unique_ptr<OutputFile> OpenStandardOutput() {
  WritesBeyondTheSizeLimitFail();
  return std::make_unique<StandardStream>(STDOUT_FILENO);
}

std::unique_ptr<OutputFile> OpenStandardError() {
  return std::make_unique<StandardStream>(STDERR_FILENO);
}

bool IsStandardOutput(const std::string& path) {
  // Standard output stays the same file for the life of the process; most
  // runs print to a terminal or a pipe and need no look at `path` at all.
  static const std::optional<struct stat> out = []() {
    struct stat info;
    return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode)
               ? std::optional<struct stat>(info)
               : std::nullopt;
  }();
  struct stat info;
  return out && ::stat(path.c_str(), &info) == 0 && SameFile(info, *out);
}

std::optional<FileIdentity> IdentityOf(const std::string& path,
                                       std::uint64_t* names) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  if (names != nullptr) *names = info.st_nlink;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

std::string NameKeyOf(std::string_view name) { return std::string(name); }
