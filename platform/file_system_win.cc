// The file layer on Windows: wide-character paths, and share modes that let
// others read, never write, the files a conversion has open.
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string_view>
#include <utility>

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
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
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

class WindowsInputFile : public InputFile {
 public:
  explicit WindowsInputFile(HANDLE handle) : handle_(handle) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    return ReadSome(handle_.get(), buffer, capacity);
  }
  void Close() override { handle_.Close(); }
  bool IsDiskFile() const override {
    return ::GetFileType(handle_.get()) == FILE_TYPE_DISK;
  }
  HANDLE handle() const { return handle_.get(); }

 private:
  Handle handle_;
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

// The new file that a ReplacingOutputFile writes, where the handler of a
// Ctrl-C or a closed console can remove it. One at a time, as the command
// line writes its listings.
struct PendingFile {
  volatile LONG set;
  wchar_t name[32768];
};
PendingFile pending;

// Runs on a thread of its own; the next handler, the system's, then ends
// the process. The file was opened with FILE_SHARE_DELETE, so DeleteFileW
// removes it although the conversion still has it open.
BOOL WINAPI RemovePendingFile(DWORD) {
  if (pending.set) ::DeleteFileW(pending.name);
  return FALSE;
}

// A listing written whole under a name of the process's own, beside the
// listing, so that the move is a rename: Close() moves it over the
// listing; destroyed unclosed, it is removed.
class ReplacingOutputFile : public OutputFile {
 public:
  ReplacingOutputFile(const std::wstring& folder, std::wstring listing)
      : listing_(std::move(listing)) {
    static const bool handled =
        ::SetConsoleCtrlHandler(RemovePendingFile, TRUE);
    (void)handled;
    for (unsigned attempt = 0;; ++attempt) {
      wchar_t name[64];
      std::swprintf(name, 64, L".tst2txt-%lu-%u.tmp",
                    static_cast<unsigned long>(::GetCurrentProcessId()),
                    attempt);
      temporary_ = folder + name;
      if (temporary_.size() >= sizeof pending.name / sizeof(wchar_t))
        throw EInOutError(ERROR_FILENAME_EXCED_RANGE);
      pending.set = 0;
      temporary_.copy(pending.name, temporary_.size());
      pending.name[temporary_.size()] = L'\0';
      pending.set = 1;
      handle_ = ::CreateFileW(temporary_.c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) return;
      const DWORD error = ::GetLastError();
      pending.set = 0;
      if (error != ERROR_FILE_EXISTS || attempt == 100)
        throw EInOutError(InOutCodeOf(error));
    }
  }
  ~ReplacingOutputFile() override {
    if (committed_) return;
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    ::DeleteFileW(temporary_.c_str());
    pending.set = 0;
  }

  void Write(const char* data, std::size_t size) override {
    WriteAll(handle_, data, size);
  }
  void Close() override {
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (!::CloseHandle(handle) ||
        !::MoveFileExW(temporary_.c_str(), listing_.c_str(),
                       MOVEFILE_REPLACE_EXISTING))
      ThrowLastError();
    committed_ = true;
    pending.set = 0;
  }

 private:
  std::wstring listing_;
  std::wstring temporary_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool committed_ = false;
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
    const HANDLE handle = ::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
    auto input = std::make_unique<WindowsInputFile>(handle);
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
  // link, a read-only file), then left alone until the new file is renamed
  // over it.
  std::unique_ptr<OutputFile> ReplaceOutput(
      const OutputPlace& place, const InputFile& being_read) override {
    if (!place.below.empty()) MakeFolders(place.folder, place.below);
    const std::wstring wide = Widen(place.path);
    const HANDLE handle = ::CreateFileW(
        wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      const Handle existing(handle);
      if (ReparseTagOf(existing.get()) == ReparseTag::kLink)
        RefuseLink(wide, being_read);
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
      ThrowLastError();
    }
    const std::size_t folder_end = wide.find_last_of(L"\\/:");
    return std::make_unique<ReplacingOutputFile>(
        folder_end == std::wstring::npos ? std::wstring()
                                         : wide.substr(0, folder_end + 1),
        wide);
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
