// A folder's entries on Windows: FindFirstFileExW over a "\\?\" path, so
// that a folder deeper than MAX_PATH (260) is read as any other; the
// manifest's longPathAware lets the files found be opened by their paths.
#include <windows.h>

#include <optional>

#include "folder_listing.h"
#include "in_out_error.h"
#include "wide_text.h"

namespace {

[[noreturn]] void ThrowLastError() {
  throw EInOutError(static_cast<int>(::GetLastError()));
}

// `path` made absolute and prefixed "\\?\" (or "\\?\UNC\" for a share),
// which lifts MAX_PATH and takes the name as it is.
std::wstring LongPathOf(const std::string& path) {
  const std::optional<std::wstring> wide = ExactUtf8ToWide(path);
  if (!wide) throw EInOutError(ERROR_INVALID_NAME);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = ::GetFullPathNameW(
        wide->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0) ThrowLastError();
    if (size < full.size()) {
      full.resize(size);
      break;
    }
    full.resize(size);  // the size it needs, its final NUL included
  }
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0)
    return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::optional<FileIdentity> IdentityOf(const std::wstring& folder) {
  const HANDLE handle = ::CreateFileW(
      folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{
      info.dwVolumeSerialNumber,
      (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// A folder that is a symbolic link or a junction (a reparse point whose
// tag is a name surrogate) is another folder's name, not entered; other
// reparse points (cloud placeholders, deduplication) are the folder
// itself. Wine shows a Linux link as a reparse point with no tag at all,
// which no real one has.
bool IsLink(const WIN32_FIND_DATAW& found) {
  if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  return found.dwReserved0 == 0 || IsReparseTagNameSurrogate(found.dwReserved0);
}

EntryKind KindOf(const WIN32_FIND_DATAW& found) {
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return IsLink(found) ? EntryKind::kOther : EntryKind::kFolder;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::kOther;
  return EntryKind::kFile;
}

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' &&
         (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

FolderContents ReadFolder(const std::string& top, const std::string& below) {
  const std::string path = below.empty() ? top : top + "\\" + below;
  const std::wstring folder = LongPathOf(path);
  FolderContents contents;
  WIN32_FIND_DATAW found;
  // FindExInfoStandard: Vista has no FindExInfoBasic.
  const HANDLE search = ::FindFirstFileExW(
      (folder + (folder.back() == L'\\' ? L"*" : L"\\*")).c_str(),
      FindExInfoStandard, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." or "..": empty, it matches nothing.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) ThrowLastError();
  } else {
    do {
      if (!IsDotOrDotDot(found.cFileName))
        contents.entries.push_back(
            {WideToUtf8(found.cFileName), KindOf(found)});
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
      throw EInOutError(static_cast<int>(error));
  }
  contents.identity = IdentityOf(folder);
  return contents;
}
