#include "file_queries.h"

#include <windows.h>

#include "wide_text.h"

std::string GetCurrentDir() {
  // The directory may change between asking its length and reading it, so
  // read until it fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()),
                                              buffer.data());
    if (size < buffer.size()) {
      buffer.resize(size);
      return WideToUtf8(buffer);
    }
    buffer.resize(size);
  }
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Utf8ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
