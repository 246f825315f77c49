// Entry point of the console tst2txt on Windows. Arguments come in UTF-16
// and are handed on as UTF-8, the form the conversion takes paths in.
// Wildcards are expanded here, since cmd.exe leaves them to the program.
// Text for people goes to a console as UTF-16, and anywhere else as UTF-8
// with CR LF line ends; the console's code page is left as it is.
#include <windows.h>

#include <algorithm>

#include "file_system.h"
#include "in_out_error.h"
#include "tst2txt.h"
#include "wide_text.h"
#include "wildcard.h"

namespace {

// Text to a console through WriteConsoleW, which shows every character
// whatever the console's code page; otherwise the UTF-8 bytes.
class TextStream : public OutputFile {
 public:
  TextStream(DWORD which, std::unique_ptr<OutputFile> bytes)
      : handle_(::GetStdHandle(which)), bytes_(std::move(bytes)) {
    DWORD mode = 0;
    console_ = ::GetConsoleMode(handle_, &mode) != 0;
  }

  void Write(const char* data, std::size_t size) override {
    std::string text(data, size);
    if (console_) {
      const std::wstring wide = Utf8ToWide(text);
      DWORD written = 0;
      if (!::WriteConsoleW(handle_, wide.data(),
                           static_cast<DWORD>(wide.size()), &written, nullptr))
        throw EInOutError(static_cast<int>(::GetLastError()));
      return;
    }
    std::string lines;
    for (char c : text) {
      if (c == '\n') lines += '\r';
      lines += c;
    }
    bytes_->Write(lines.data(), lines.size());
  }
  void Close() override {}

 private:
  HANDLE handle_;
  std::unique_ptr<OutputFile> bytes_;
  bool console_ = false;
};

bool HasWildcards(const std::wstring& name) {
  return name.find_first_of(L"*?") != std::wstring::npos;
}

// A file name in upper case, as the file system compares names.
std::wstring Folded(const std::wstring& name) {
  std::wstring folded = name;
  if (!folded.empty())
    ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.c_str(),
                   static_cast<int>(name.size()), folded.data(),
                   static_cast<int>(folded.size()));
  return folded;
}

// The files that `pattern` matches by their long names, folders left out,
// in name order ignoring case, each named with the pattern's own folder
// part. The system's search also matches short names, by which "*.tst"
// would find "quiz.tst~" (QUIZ~1.TST): its finds are matched again.
std::vector<std::string> FilesMatching(const std::wstring& pattern) {
  const std::size_t name_at = pattern.find_last_of(L"\\/:") + 1;
  const std::wstring folder = pattern.substr(0, name_at);
  const std::wstring folded_pattern = Folded(pattern.substr(name_at));
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, 0);
  std::vector<std::wstring> names;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          MatchesWildcard(folded_pattern, Folded(found.cFileName)))
        names.push_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  if (names.empty()) throw EInOutError(ERROR_FILE_NOT_FOUND);
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) {
              return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1,
                                            TRUE) == CSTR_LESS_THAN;
            });
  std::vector<std::string> files;
  for (const std::wstring& name : names)
    files.push_back(WideToUtf8(folder + name));
  return files;
}

class WindowsCommandSystem : public RealCommandSystem {
 public:
  OutputFile& out() override { return out_; }
  OutputFile& err() override { return err_; }
  std::vector<std::string> Expand(const std::string& argument) override {
    const std::wstring wide = Utf8ToWide(argument);
    const std::size_t name_at = wide.find_last_of(L"\\/:") + 1;
    if (!HasWildcards(wide.substr(name_at))) return {argument};
    return FilesMatching(wide);
  }

 private:
  TextStream out_{STD_OUTPUT_HANDLE, ::OpenStandardOutput()};
  TextStream err_{STD_ERROR_HANDLE, ::OpenStandardError()};
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    // The help, asked for the way Windows programs are asked.
    args.push_back(std::wstring(argv[i]) == L"/?" ? "--help"
                                                  : WideToUtf8(argv[i]));
  }
  WindowsCommandSystem system;
  return RunTst2txt(ProgramName(argc > 0 ? WideToUtf8(argv[0]) : ""), args,
                    system);
}
