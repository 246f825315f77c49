// The file layer on Windows: wide-character paths, and share modes that let
// others read, never write, the files a conversion has open.
#include <windows.h>
#include <winternl.h>

#include <cwchar>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "file_system.h"
#include "in_out_error.h"
#include "wide_text.h"

const std::string_view kPathSeparators = "\\/";

namespace {

// The code a failure of Windows is told by: its own, but for a full disk,
// which Windows tells apart by the handle's kind and is one failure here.
int InOutCodeOf(DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
    return kDiskFull;
  return static_cast<int>(error);
}

[[noreturn]] void ThrowLastError() {
  throw EInOutError(InOutCodeOf(::GetLastError()));
}

std::wstring Widen(const std::string& utf8) {
  std::optional<std::wstring> wide = ExactUtf8ToWide(utf8);
  // A name that is not UTF-8 cannot name any file.
  if (!wide) throw EInOutError(ERROR_INVALID_NAME);
  return *wide;
}

// Owns a file handle; closing it by hand reports the error, the destructor
// closes quietly.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(Handle&& other)
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) {
    if (this != &other) {
      if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  HANDLE get() const { return handle_; }

  void Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) ThrowLastError();
  }

 private:
  HANDLE handle_;
};

// ReadFile and WriteFile take 32-bit counts.
constexpr DWORD kMaxTransfer = 1u << 30;

DWORD Clamp(std::size_t size) {
  return size > kMaxTransfer ? kMaxTransfer : static_cast<DWORD>(size);
}

std::size_t ReadSome(HANDLE handle, char* buffer, std::size_t capacity) {
  DWORD got = 0;
  if (::ReadFile(handle, buffer, Clamp(capacity), &got, nullptr)) return got;
  // The writer of a pipe closing it is the end of the input, not an error.
  if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
  ThrowLastError();
}

void WriteAll(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD put = 0;
    if (!::WriteFile(handle, data, Clamp(size), &put, nullptr))
      ThrowLastError();
    if (put == 0) throw EInOutError(kDiskFull);
    data += put;
    size -= put;
  }
}

// Which file a handle has open: its volume and its number there; with
// `names`, how many names it has.
std::optional<FileIdentity> FileIdOf(HANDLE handle,
                                     std::uint64_t* names = nullptr) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(handle, &info))
    return std::nullopt;
  if (names != nullptr) *names = info.nNumberOfLinks;
  return FileIdentity{
      info.dwVolumeSerialNumber,
      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Opens whatever `path` names for no access at all, so that no other
// program's share mode can refuse it: to learn which file it is.
Handle OpenToIdentify(const std::wstring& path) {
  return Handle(::CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The folder part of `path`, up to its last separator ("tree\\sub\\" of
// "tree\\sub\\x.tst", "C:" of "C:x.tst"); empty for a name alone.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// `folder` (FolderOf) as a path that opens it: "." for the current folder.
std::wstring Openable(const std::wstring& folder) {
  return folder.empty() || folder.back() == L':' ? folder + L"." : folder;
}

// Opens the folder `folder` (FolderOf: empty for the current one) to write
// in it by its handle, shared for reading and writing, never for deletion:
// while it is open no one can move it away or put another in its place.
// A folder that may not be listed is opened all the same, without that
// hold: a handle that reads nothing takes no part in sharing.
Handle OpenFolder(const std::wstring& folder) {
  const std::wstring path = Openable(folder);
  const DWORD holding = FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE;
  const DWORD passing = FILE_TRAVERSE | SYNCHRONIZE;
  for (const DWORD access : {holding, passing}) {
    Handle opened(::CreateFileW(
        path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (opened.get() != INVALID_HANDLE_VALUE ||
        ::GetLastError() != ERROR_ACCESS_DENIED)
      return opened;
  }
  return Handle(INVALID_HANDLE_VALUE);
}

// A test file, and the folder it was opened in, held for as long as it is
// (OpenFolder) where it can be opened so.
class WindowsInputFile : public InputFile {
 public:
  WindowsInputFile(HANDLE handle, std::wstring folder_path, Handle folder)
      : handle_(handle),
        folder_path_(std::move(folder_path)),
        folder_(std::move(folder)) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    return ReadSome(handle_.get(), buffer, capacity);
  }
  void Close() override { handle_.Close(); }
  bool IsDiskFile() const override {
    return ::GetFileType(handle_.get()) == FILE_TYPE_DISK;
  }
  HANDLE handle() const { return handle_.get(); }
  // The folder as the test file's path names it (FolderOf), and its
  // handle: INVALID_HANDLE_VALUE where it could not be opened.
  const std::wstring& folder_path() const { return folder_path_; }
  HANDLE folder() const { return folder_.get(); }

 private:
  Handle handle_;
  std::wstring folder_path_;
  Handle folder_;
};

class WindowsOutputFile : public OutputFile {
 public:
  explicit WindowsOutputFile(HANDLE handle) : handle_(handle) {}
  HANDLE handle() const { return handle_.get(); }
  void Write(const char* data, std::size_t size) override {
    WriteAll(handle_.get(), data, size);
  }
  void Close() override { handle_.Close(); }

 private:
  Handle handle_;
};

// A failure of ntdll's, as Windows' error code.
[[noreturn]] void ThrowStatus(NTSTATUS status) {
  throw EInOutError(InOutCodeOf(::RtlNtStatusToDosError(status)));
}

// Marks the file that `handle` has open to be deleted when its last handle
// is closed, or takes the mark away: a process that ends in any way, even
// killed, closes its handles, and the system deletes the file then.
void MarkForDeletion(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  if (!::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition))
    ThrowLastError();
}

// Renames the file that `handle` has open to `name` in the folder that
// `folder` has open, replacing what is there: by the folder's handle, so
// that on Windows it lands in that very folder wherever it now is (Wine
// goes by the path the folder had when it was opened). ntdll's call, since
// kernel32's (SetFileInformationByHandle) takes a full path alone under
// Wine.
void RenameInto(HANDLE handle, HANDLE folder, const std::wstring& name) {
  const std::size_t name_bytes = name.size() * sizeof(wchar_t);
  std::string buffer(sizeof(FILE_RENAME_INFO) + name_bytes, '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  name.copy(info->FileName, name.size());
  IO_STATUS_BLOCK status_block;
  const NTSTATUS status = ::NtSetInformationFile(
      handle, &status_block, info, static_cast<ULONG>(buffer.size()),
      static_cast<FILE_INFORMATION_CLASS>(10));  // FileRenameInformation
  if (status < 0) ThrowStatus(status);
}

// Whether another program has the file at `path` open without sharing its
// deletion (a viewer, say): a rename over it would fail.
bool HeldWithoutDeleteSharing(const std::wstring& path) {
  const Handle file(::CreateFileW(
      path.c_str(), DELETE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
      nullptr));
  return file.get() == INVALID_HANDLE_VALUE &&
         ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// The security of a file about to be replaced, for the file that replaces
// it: its DACL, marked protected so that the folder's inheritable entries do
// not widen it, and its owner. Given at the new file's creation, it holds
// from the first moment, before anyone else can open the file.
class KeptSecurity {
 public:
  // Of the file that `handle` has open (with READ_CONTROL); fails with
  // kAttributesNotKept where it cannot be read. None where there is nothing
  // to keep: a file system that keeps no security, or a file with no DACL,
  // which is open to everyone.
  static std::optional<KeptSecurity> Of(HANDLE handle) {
    const SECURITY_INFORMATION kept =
        DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION;
    KeptSecurity security;
    DWORD needed = 256;
    for (;;) {
      security.read_.resize(needed);
      if (::GetKernelObjectSecurity(handle, kept, security.read_.data(),
                                    static_cast<DWORD>(security.read_.size()),
                                    &needed))
        break;
      const DWORD error = ::GetLastError();
      if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        return std::nullopt;
      if (error != ERROR_INSUFFICIENT_BUFFER)
        throw EInOutError(kAttributesNotKept);
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (!::GetSecurityDescriptorDacl(security.read_.data(), &present,
                                     &security.dacl_, &defaulted) ||
        !::GetSecurityDescriptorOwner(security.read_.data(), &security.owner_,
                                      &defaulted))
      throw EInOutError(kAttributesNotKept);
    if (!present || security.dacl_ == nullptr) return std::nullopt;
    return security;
  }

  // A descriptor that gives a new file the DACL, protected, and the owner
  // where `with_owner` (taking another's owner needs a privilege).
  SECURITY_DESCRIPTOR Descriptor(bool with_owner) const {
    SECURITY_DESCRIPTOR descriptor;
    if (!::InitializeSecurityDescriptor(&descriptor,
                                        SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, dacl_, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED,
                                        SE_DACL_PROTECTED) ||
        (with_owner && owner_ != nullptr &&
         !::SetSecurityDescriptorOwner(&descriptor, owner_, FALSE)))
      throw EInOutError(kAttributesNotKept);
    return descriptor;
  }

 private:
  KeptSecurity() = default;

  // The descriptor as read, self-relative; `dacl_` and `owner_` point into
  // it.
  std::vector<char> read_;
  PACL dacl_ = nullptr;
  PSID owner_ = nullptr;
};

// A listing written whole under a name of the process's own in the
// listing's folder, which is held open (OpenFolder) until Close() renames
// the new file over the listing by the folder's handle. Until then the
// new file is marked for deletion, so that nothing is left of it when the
// process ends, however it ends, or when it is destroyed unclosed.
class ReplacingOutputFile : public OutputFile {
 public:
  // `folder` is the listing's folder as its path names it (FolderOf);
  // `held`, a handle on it already open, or INVALID_HANDLE_VALUE; `kept`,
  // the old listing's security, which the new file is made with, or null
  // for the folder's default.
  ReplacingOutputFile(const std::wstring& folder, std::wstring name,
                      HANDLE held, const KeptSecurity* kept)
      : listing_(folder + name), name_(std::move(name)) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (held != INVALID_HANDLE_VALUE &&
        !::DuplicateHandle(::GetCurrentProcess(), held, ::GetCurrentProcess(),
                           &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
      ThrowLastError();
    folder_ = copy != INVALID_HANDLE_VALUE ? Handle(copy) : OpenFolder(folder);
    if (folder_.get() == INVALID_HANDLE_VALUE) ThrowLastError();
    std::wstring temporary_name;
    bool with_owner = true;
    for (unsigned attempt = 0;; ++attempt) {
      wchar_t unique[64];
      std::swprintf(unique, 64, L".tst2txt-%lu-%u.tmp",
                    static_cast<unsigned long>(::GetCurrentProcessId()),
                    attempt);
      temporary_name = unique;
      const std::wstring temporary = folder + temporary_name;
      SECURITY_DESCRIPTOR descriptor;
      SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
      if (kept != nullptr) {
        descriptor = kept->Descriptor(with_owner);
        attributes.lpSecurityDescriptor = &descriptor;
      }
      handle_ =
          Handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE, &attributes,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (handle_.get() != INVALID_HANDLE_VALUE) break;
      const DWORD error = ::GetLastError();
      // The old owner may be another than the user, who may not give it.
      if (error == ERROR_INVALID_OWNER && with_owner) {
        with_owner = false;
        continue;
      }
      if (kept != nullptr &&
          (error == ERROR_INVALID_SECURITY_DESCR ||
           error == ERROR_INVALID_ACL || error == ERROR_NOT_SUPPORTED))
        throw EInOutError(kAttributesNotKept);
      if (error != ERROR_FILE_EXISTS || attempt == 100)
        throw EInOutError(InOutCodeOf(error));
    }
    temporary_ = folder + temporary_name;
    try {
      MarkForDeletion(handle_.get(), true);
    } catch (const EInOutError&) {
      ::DeleteFileW(temporary_.c_str());
      throw;
    }
  }

  void Write(const char* data, std::size_t size) override {
    WriteAll(handle_.get(), data, size);
  }
  void Close() override {
    MarkForDeletion(handle_.get(), false);
    try {
      // The new file was made by its path, and Wine renames by the path
      // a folder had when it was opened: a folder on the way swapped
      // meanwhile would put the listing elsewhere. The listing's folder
      // must still be the one held, and the new file in it.
      if (!IsAt(folder_.get(), Openable(FolderOf(listing_))) ||
          !IsAt(handle_.get(), temporary_))
        throw EInOutError(ERROR_ACCESS_DENIED);
      RenameInto(handle_.get(), folder_.get(), name_);
    } catch (const EInOutError&) {
      MarkForDeletion(handle_.get(), true);
      if (HeldWithoutDeleteSharing(listing_)) throw EInOutError(kFileInUse);
      throw;
    }
    handle_.Close();
  }

 private:
  // Whether `path` names the file or folder that `handle` has open.
  static bool IsAt(HANDLE handle, const std::wstring& path) {
    const Handle at = OpenToIdentify(path);
    const std::optional<FileIdentity> identity = FileIdOf(handle);
    return at.get() != INVALID_HANDLE_VALUE && identity &&
           FileIdOf(at.get()) == identity;
  }

  std::wstring listing_;
  std::wstring name_;
  std::wstring temporary_;
  Handle folder_{INVALID_HANDLE_VALUE};
  Handle handle_{INVALID_HANDLE_VALUE};
};

// Makes the folders on the way through `below` inside `folder`, one at a
// time; a reparse point among them (a link or junction, which anyone may
// plant in a shared folder) fails with code 5 and its path.
void MakeFolders(const std::string& folder, const std::string& below) {
  std::string walked = folder;
  for (std::size_t start = 0, end;
       (end = below.find_first_of(kPathSeparators, start)) != std::string::npos;
       start = end + 1) {
    const std::string part = below.substr(start, end - start);
    if (part.empty() || part == ".") continue;
    if (kPathSeparators.find(walked.back()) == std::string_view::npos)
      walked += '\\';
    walked += part;
    const std::wstring wide = Widen(walked);
    if (!::CreateDirectoryW(wide.c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
      throw EInOutError(InOutCodeOf(::GetLastError())).WithPath(walked);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
      throw EInOutError(InOutCodeOf(::GetLastError())).WithPath(walked);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
      throw EInOutError(ERROR_ACCESS_DENIED).WithPath(walked);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
      throw EInOutError(ERROR_PATH_NOT_FOUND).WithPath(walked);
  }
}

// Whether `path` is a device's name in any folder, as CON, NUL, COM1 are
// (and CON.tst before Windows 11): the system makes them "\\.\CON". A
// path that names the device namespace itself is left to the open.
bool NamesDevice(const std::wstring& path) {
  wchar_t full[MAX_PATH];
  const DWORD size = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return size > 0 && size < MAX_PATH && path.rfind(L"\\\\", 0) != 0 &&
         std::wstring_view(full, size).rfind(L"\\\\.\\", 0) == 0;
}

class WindowsFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenInput(const std::string& path) override {
    const std::wstring wide = Widen(path);
    // Refused before it is opened, since opening some devices does
    // something, and CON would fail as "invalid handle" without a console.
    if (NamesDevice(wide)) throw EInOutError(ERROR_ACCESS_DENIED);
    // Its folder first, held for the listing that goes beside it.
    std::wstring folder = FolderOf(wide);
    Handle held = OpenFolder(folder);
    const HANDLE handle = ::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
    auto input = std::make_unique<WindowsInputFile>(handle, std::move(folder),
                                                    std::move(held));
    // A device such as CON or NUL is not a test file: the console would wait
    // for typing. Refused as the system refuses a folder.
    if (::GetFileType(handle) == FILE_TYPE_CHAR)
      throw EInOutError(ERROR_ACCESS_DENIED);
    return input;
  }

  // The input is open without write sharing, so asking to write the very
  // file being read fails here with a sharing violation, touching nothing.
  // An existing entry is opened as itself, never followed if it is a link,
  // and emptied only once it is known to be a file of its own.
  std::unique_ptr<OutputFile> CreateOutput(
      const std::string& path, const InputFile& being_read) override {
    const std::wstring wide = Widen(path);
    Opened opened = OpenForWriting(wide, FILE_FLAG_OPEN_REPARSE_POINT);
    auto output = std::make_unique<WindowsOutputFile>(opened.handle);
    if (!opened.existed) return output;
    const ReparseTag tag = ReparseTagOf(output->handle());
    if (tag == ReparseTag::kLink) RefuseLink(wide, being_read);
    if (tag == ReparseTag::kOther) {
      // Deduplicated or cloud files are files; they are written as such.
      output.reset();
      output =
          std::make_unique<WindowsOutputFile>(OpenForWriting(wide, 0).handle);
    }
    // Emptied only when it holds something: a device behind the name, as
    // Wine shows a link to one, cannot be.
    LARGE_INTEGER size;
    if (::GetFileSizeEx(output->handle(), &size) && size.QuadPart != 0 &&
        !::SetEndOfFile(output->handle()))
      ThrowLastError();
    return output;
  }

  // What is at the name is opened for writing as CreateOutput does, to be
  // refused as it would be (the file being read or written by another, a
  // link, a read-only file), and refused too when another program holds
  // it open without sharing its deletion, which the rename would need;
  // then it is left alone until the new file, made with its security
  // (KeptSecurity), is renamed over it. A listing beside its test file goes
  // into the folder the test file was opened in.
  std::unique_ptr<OutputFile> ReplaceOutput(
      const OutputPlace& place, const InputFile& being_read) override {
    if (!place.below.empty()) MakeFolders(place.folder, place.below);
    const std::wstring wide = Widen(place.path);
    const HANDLE handle = ::CreateFileW(
        wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    std::optional<KeptSecurity> kept;
    if (handle != INVALID_HANDLE_VALUE) {
      Handle existing(handle);
      if (ReparseTagOf(existing.get()) == ReparseTag::kLink)
        RefuseLink(wide, being_read);
      kept = KeptSecurity::Of(existing.get());
      existing.Close();
      if (HeldWithoutDeleteSharing(wide)) throw EInOutError(kFileInUse);
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
      ThrowLastError();
    }
    const std::wstring folder = FolderOf(wide);
    HANDLE held = INVALID_HANDLE_VALUE;
    const auto* input = dynamic_cast<const WindowsInputFile*>(&being_read);
    if (place.folder.empty() && input != nullptr &&
        input->folder_path() == folder)
      held = input->folder();
    return std::make_unique<ReplacingOutputFile>(
        folder, wide.substr(folder.size()), held, kept ? &*kept : nullptr);
  }

 private:
  enum class ReparseTag { kNone, kLink, kOther };

  struct Opened {
    HANDLE handle;
    bool existed;
  };

  static Opened OpenForWriting(const std::wstring& path, DWORD flags) {
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
    return {handle, ::GetLastError() == ERROR_ALREADY_EXISTS};
  }

  // A symbolic link or junction names another file; other reparse points
  // (deduplication, cloud placeholders) are the file itself.
  static ReparseTag ReparseTagOf(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info;
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info,
                                        sizeof info) ||
        !(info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return ReparseTag::kNone;
    return IsReparseTagNameSurrogate(info.ReparseTag) ? ReparseTag::kLink
                                                      : ReparseTag::kOther;
  }

  // A link at the listing's name is never written through: in a shared
  // folder anyone may plant one, pointing at any file of the user's. One
  // to the test file itself is the same-file case.
  [[noreturn]] static void RefuseLink(const std::wstring& path,
                                      const InputFile& being_read) {
    const auto* input = dynamic_cast<const WindowsInputFile*>(&being_read);
    const Handle target = OpenToIdentify(path);
    if (input != nullptr && target.get() != INVALID_HANDLE_VALUE &&
        FileIdOf(target.get()) == FileIdOf(input->handle()))
      throw EInOutError(ERROR_SHARING_VIOLATION);
    throw EInOutError(ERROR_ACCESS_DENIED);
  }
};

class StandardInput : public InputFile {
 public:
  std::size_t Read(char* buffer, std::size_t capacity) override {
    return ReadSome(::GetStdHandle(STD_INPUT_HANDLE), buffer, capacity);
  }
  void Close() override {}
};

class StandardStream : public OutputFile {
 public:
  explicit StandardStream(DWORD which) : which_(which) {}
  void Write(const char* data, std::size_t size) override {
    WriteAll(::GetStdHandle(which_), data, size);
  }
  void Close() override {}

 private:
  DWORD which_;
};

}  // namespace

// std::filesystem reports some failures with Windows' codes and others
// with the C run-time's errno values: both by meaning.
int InOutCodeFor(const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory) return kFileNotFound;
  if (error == std::errc::not_a_directory) return kPathNotFound;
  if (error == std::errc::permission_denied) return kAccessDenied;
  if (error == std::errc::no_space_on_device) return kDiskFull;
  return kGeneralFailure;
}

FileSystem& RealFileSystem() {
  static WindowsFileSystem files;
  return files;
}

std::unique_ptr<InputFile> OpenStandardInput() {
  return std::make_unique<StandardInput>();
}

// Output into the file being read needs no check here: the input is open
// without write sharing, so a shell that redirected into it has made its
// open fail already.
std::unique_ptr<OutputFile> OpenStandardOutput(const InputFile&) {
  return OpenStandardOutput();
}

std::unique_ptr<OutputFile> OpenStandardOutput() {
  return std::make_unique<StandardStream>(STD_OUTPUT_HANDLE);
}

std::unique_ptr<OutputFile> OpenStandardError() {
  return std::make_unique<StandardStream>(STD_ERROR_HANDLE);
}

bool IsStandardOutput(const std::string& path) {
  // Standard output stays the same file for the life of the process; most
  // runs print to a console or a pipe and need no look at `path` at all.
  static const auto out = FileIdOf(::GetStdHandle(STD_OUTPUT_HANDLE));
  return out && IdentityOf(path) == out;
}

std::optional<FileIdentity> IdentityOf(const std::string& path,
                                       std::uint64_t* names) {
  const std::optional<std::wstring> wide = ExactUtf8ToWide(path);
  if (!wide) return std::nullopt;
  const Handle file = OpenToIdentify(*wide);
  if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
  return FileIdOf(file.get(), names);
}

// NTFS compares names by its own table of upper case, which the invariant
// locale's agrees with for the letters of the languages in use.
std::string NameKeyOf(std::string_view name) {
  const std::optional<std::wstring> wide = ExactUtf8ToWide(std::string(name));
  if (!wide || wide->empty()) return std::string(name);
  std::wstring upper = *wide;
  ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide->c_str(),
                 static_cast<int>(wide->size()), upper.data(),
                 static_cast<int>(upper.size()));
  return WideToUtf8(upper);
}
