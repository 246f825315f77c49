// Texts and paths are UTF-8 strings everywhere here; the Windows API takes
// them as UTF-16. These convert at that border, and only there.
#pragma once

#include <optional>
#include <string>

// Bytes that are not UTF-8 become U+FFFD.
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

// Nothing for bytes that are not UTF-8: such a name names no file.
std::optional<std::wstring> ExactUtf8ToWide(const std::string& utf8);
