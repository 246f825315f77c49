// Entry point of the console tst2txt on Windows. Arguments come in UTF-16
// and are handed on as UTF-8, the form the conversion takes paths in.
// Wildcards are expanded here, since cmd.exe leaves them to the program.
// Text for people goes to a console as UTF-16, and anywhere else as UTF-8
// with CR LF line ends; the console's code page is left as it is. So does
// a listing (-c) shown on a console; redirected, it stays its bytes.
#include <windows.h>

#include <algorithm>
#include <string_view>

#include "charset.h"
#include "file_system.h"
#include "in_out_error.h"
#include "tst2txt.h"
#include "utf8_output.h"
#include "wide_text.h"
#include "wildcard.h"

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// UTF-8 onto a console through WriteConsoleW, which shows every character
// whatever the console's code page. A character cut by the end of one
// Write is held back until the next completes it.
class ConsoleText {
 public:
  explicit ConsoleText(HANDLE console) : console_(console) {}

  void Write(const char* data, std::size_t size) {
    held_.append(data, size);
    const std::size_t whole = WholeCharacters(held_);
    Show(Utf8ToWide(held_.substr(0, whole)));
    held_.erase(0, whole);
  }

  // A cut character left at the end is shown as the bytes it is not.
  void Finish() {
    Show(Utf8ToWide(held_));
    held_.clear();
  }

 private:
  // Consoles before Windows 8 refuse a write much over 64 KiB.
  static constexpr std::size_t kPieceUnits = 8 * 1024;

  // The bytes before a UTF-8 character cut at the end of `text`.
  static std::size_t WholeCharacters(const std::string& text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
      const auto byte = static_cast<unsigned char>(text[size - back]);
      if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
      const std::size_t length = byte >= 0xF0   ? 4
                                 : byte >= 0xE0 ? 3
                                 : byte >= 0xC0 ? 2
                                                : 1;
      return length > back ? size - back : size;
    }
    return size;
  }

  void Show(const std::wstring& wide) {
    for (std::size_t at = 0; at < wide.size();) {
      std::size_t piece = std::min(kPieceUnits, wide.size() - at);
      // A surrogate pair stays in one piece.
      if (piece > 1 && IS_HIGH_SURROGATE(wide[at + piece - 1])) --piece;
      DWORD written = 0;
      if (!::WriteConsoleW(console_, wide.data() + at,
                           static_cast<DWORD>(piece), &written, nullptr))
        throw EInOutError(static_cast<int>(::GetLastError()));
      at += piece;
    }
  }

  HANDLE console_;
  std::string held_;
};

// Text for people: to a console as it is, otherwise as UTF-8 bytes with
// CR LF line ends.
class TextStream : public OutputFile {
 public:
  TextStream(DWORD which, std::unique_ptr<OutputFile> bytes)
      : handle_(::GetStdHandle(which)),
        console_(handle_),
        to_console_(IsConsole(handle_)),
        bytes_(std::move(bytes)) {}

  void Write(const char* data, std::size_t size) override {
    if (to_console_) {
      console_.Write(data, size);
      return;
    }
    std::string lines;
    for (const char c : std::string_view(data, size)) {
      if (c == '\n') lines += '\r';
      lines += c;
    }
    bytes_->Write(lines.data(), lines.size());
  }
  void Close() override {}

 private:
  HANDLE handle_;
  ConsoleText console_;
  bool to_console_;
  std::unique_ptr<OutputFile> bytes_;
};

// A listing (-c) shown on the console: its text, decoded by the caller
// into UTF-8. Its lines end in CR LF, which a console takes as they are.
class ConsoleListing : public OutputFile {
 public:
  explicit ConsoleListing(std::unique_ptr<OutputFile> standard_output)
      : console_(::GetStdHandle(STD_OUTPUT_HANDLE)),
        standard_output_(std::move(standard_output)) {}

  void Write(const char* data, std::size_t size) override {
    console_.Write(data, size);
  }
  void Close() override {
    console_.Finish();
    standard_output_->Close();
  }

 private:
  ConsoleText console_;
  std::unique_ptr<OutputFile> standard_output_;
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
  // A console shows every character it is given as text; what goes
  // elsewhere is read in the console's code page.
  bool MessagesReadAsUtf8() override {
    return IsConsole(::GetStdHandle(STD_ERROR_HANDLE)) ||
           ::GetConsoleOutputCP() == CP_UTF8;
  }
  // Windows has no less.
  std::string Pager() const override { return "more"; }

  // On a console the listing is shown as text, as everything else is;
  // without -e its bytes are in the ANSI code page, as Windows' own
  // programs write their files, and decoded from it.
  std::unique_ptr<OutputFile> ListingOutput(
      std::unique_ptr<OutputFile> standard_output, bool utf8) override {
    if (!IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE))) return standard_output;
    auto console = std::make_unique<ConsoleListing>(std::move(standard_output));
    if (utf8) return console;
    std::string unused;
    if (!ansi_) ansi_ = Charset::Find(std::to_string(::GetACP()), &unused);
    if (!ansi_) return console;  // a code page that cannot be decoded
    return std::make_unique<Utf8Output>(*ansi_, std::move(console));
  }

 private:
  TextStream out_{STD_OUTPUT_HANDLE, ::OpenStandardOutput()};
  TextStream err_{STD_ERROR_HANDLE, ::OpenStandardError()};
  std::unique_ptr<Charset> ansi_;  // the ANSI code page, once needed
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
