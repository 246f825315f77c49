/*
 * Gives a test case a directory of its own, fills it, and reads it back as a map that can be
 * compared before and after a run. A folder made here is deleted with its object, while one passed
 * in is left alone.
 */
#include "case_folder.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

fs::path NewFolder() {
  static int count = 0;
  // A dot in the folder's name: only the file's own name may decide the
  // listing's name.
  const fs::path path =
      fs::temp_directory_path() /
      (L"tst2txt-e2e." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
       std::to_wstring(++count));
  // Process ids get reused, so a folder left by an earlier run may bear this name.
  fs::remove_all(path);
  fs::create_directory(path);
  return path;
}

}  // namespace

CaseFolder::CaseFolder() : path_(NewFolder()), owned_(true) {}

CaseFolder::CaseFolder(const fs::path& existing)
    : path_(existing), owned_(false) {}

CaseFolder::~CaseFolder() {
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the test program.
  std::error_code ignored;
  if (owned_) fs::remove_all(path_, ignored);
}

void CaseFolder::Write(const std::wstring& name,
                       const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
  // Streams don't throw by default; flushing brings out a failed open or write here.
  if (!out.flush()) throw std::runtime_error("cannot write a case's file");
}

void CaseFolder::MakeFolder(const std::wstring& name) const {
  fs::create_directory(path_ / name);
}

std::map<std::wstring, std::string> CaseFolder::Contents() const {
  std::map<std::wstring, std::string> contents;
  for (const auto& entry : fs::directory_iterator(path_)) {
    const std::wstring name = entry.path().filename().wstring();
    // No file name can hold a backslash, so the key tells folders from files. What a folder holds
    // is not read.
    if (entry.is_directory())
      contents[name + L"\\"] = "";
    else
      contents[name] = ReadBytes(entry.path());
  }
  return contents;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
