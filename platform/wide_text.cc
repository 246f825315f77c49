/*
 * Converts between UTF-8 and UTF-16 in two passes: one call measures the result, a second fills a
 * string of that size.
 */
#include "wide_text.h"

#include <windows.h>

namespace {

std::optional<std::wstring> Widen(const std::string& utf8, DWORD flags) {
  // The API fails on a length of zero, so without this an empty text would count as invalid.
  if (utf8.empty()) return std::wstring();
  const int length = static_cast<int>(utf8.size());
  const int size =
      ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, wide.data(), size);
  return wide;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& utf8) {
  return Widen(utf8, 0).value_or(std::wstring());
}

std::optional<std::wstring> ExactUtf8ToWide(const std::string& utf8) {
  // The flag makes the measuring call return 0 on malformed bytes, which Widen turns into nullopt
  // instead of replacing them.
  return Widen(utf8, MB_ERR_INVALID_CHARS);
}

std::string WideToUtf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length,
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}
