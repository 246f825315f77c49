// A fresh folder for one end-to-end case, and what it holds.
#pragma once

#include <filesystem>
#include <map>
#include <string>

class CaseFolder {
 public:
  CaseFolder();
  // A folder made elsewhere (prepared from outside Windows); left in place.
  explicit CaseFolder(const std::filesystem::path& existing);
  ~CaseFolder();
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::wstring& name, const std::string& bytes) const;
  void MakeFolder(const std::wstring& name) const;

  // Every file's name and bytes, folders as "name\".
  std::map<std::wstring, std::string> Contents() const;

 private:
  std::filesystem::path path_;
  bool owned_;
};

std::string ReadBytes(const std::filesystem::path& path);
