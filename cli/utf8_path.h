// Paths as the command line carries them: UTF-8 strings, turned into
// std::filesystem paths and back without the ANSI code page that a narrow
// string means to std::filesystem on Windows.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
