// The program keeps its texts and paths as UTF-8 strings; the Windows API
// takes them as UTF-16. These convert at that border.
#pragma once

#include <string>

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);
