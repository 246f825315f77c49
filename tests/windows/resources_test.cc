// What Explorer's Properties and the program loader read from the two
// shipped programs: their version information, with the copyright and
// licence of LICENSE, and their manifests.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "wide_text.h"

namespace {

// A path of the build's (a Linux one under Wine) as Windows names it.
std::wstring WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return Utf8ToWide(path);
}

// LICENSE's copyright line: "Copyright (c) YEARS HOLDER".
std::string LicenceCopyrightLine() {
  std::ifstream file(std::filesystem::path(WindowsPath(TST2TXT_LICENSE_FILE)));
  std::string line;
  while (std::getline(file, line))
    if (line.starts_with("Copyright (c) ")) return line;
  return "(no copyright line in " TST2TXT_LICENSE_FILE ")";
}

class VersionInfo {
 public:
  explicit VersionInfo(const std::wstring& program) {
    DWORD unused = 0;
    data_.resize(::GetFileVersionInfoSizeW(program.c_str(), &unused));
    if (data_.empty() ||
        !::GetFileVersionInfoW(program.c_str(), 0,
                               static_cast<DWORD>(data_.size()), data_.data()))
      data_.clear();
  }
  bool present() const { return !data_.empty(); }

  // A value of the U.S. English, Unicode table; "" when missing.
  std::string operator[](const std::string& name) {
    if (data_.empty()) return "";
    const std::wstring key = L"\\StringFileInfo\\040904B0\\" + Utf8ToWide(name);
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data_.data(), key.c_str(), &value, &length) ||
        length == 0)
      return "";
    return WideToUtf8(static_cast<const wchar_t*>(value));
  }

 private:
  std::vector<char> data_;
};

// The manifest the loader reads; "" without one.
std::string ManifestOf(const std::wstring& program) {
  const HMODULE image =
      ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) return "";
  std::string text;
  // The process's manifest (CREATEPROCESS_MANIFEST_RESOURCE_ID, 1), of
  // type RT_MANIFEST (24).
  if (const HRSRC found =
          ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const auto* bytes =
        static_cast<const char*>(::LockResource(::LoadResource(image, found)));
    if (bytes) text.assign(bytes, ::SizeofResource(image, found));
  }
  ::FreeLibrary(image);
  return text;
}

const struct Program {
  const char* path;
  const char* file_name;
  // Lines each of its manifest must hold.
  std::vector<std::string> manifest;
} kPrograms[] = {
    {TST2TXT_GUI_PROGRAM,
     "Tst2Txt.exe",
     {"level=\"asInvoker\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
      "Microsoft.Windows.Common-Controls", ">true/pm</dpiAware>",
      ">PerMonitorV2, PerMonitor</dpiAwareness>"}},
    {TST2TXT_CLI_PROGRAM,
     "tst2txt-cli.exe",
     {"level=\"asInvoker\"", "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", ">true</longPathAware>"}},
};

TEST(ResourcesTest, EachProgramHasItsVersionInformation) {
  const std::string copyright =
      LicenceCopyrightLine() +
      ". Free software under the MIT License: see LICENSE.txt.";
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.file_name);
    VersionInfo info(WindowsPath(program.path));
    ASSERT_TRUE(info.present());
    EXPECT_EQ(info["OriginalFilename"], program.file_name);
    EXPECT_EQ(info["FileVersion"], TST2TXT_VERSION);
    EXPECT_EQ(info["ProductVersion"], TST2TXT_VERSION);
    EXPECT_EQ(info["ProductName"], "tst2txt");
    EXPECT_NE(info["FileDescription"], "");
    EXPECT_EQ(info["CompanyName"], "The tst2txt developers");
    EXPECT_EQ(info["LegalCopyright"], copyright);
  }
}

TEST(ResourcesTest, EachProgramHasItsManifest) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.file_name);
    const std::string manifest = ManifestOf(WindowsPath(program.path));
    ASSERT_NE(manifest, "");
    for (const std::string& wanted : program.manifest)
      EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
  }
}

}  // namespace
