// Runs a console program in a console of its own, as cmd.exe would, and
// tells what it left there: the console's output code page before and
// after, its exit code, and the text on the screen. Prints UTF-8.
//   console_probe PROGRAM [ARG]...
#include <windows.h>

#include <cstdio>
#include <string>

#include "wide_text.h"

namespace {

std::wstring Quoted(const std::wstring& arg) { return L"\"" + arg + L"\""; }

// The screen's characters, row by row, trailing blanks dropped.
std::wstring ScreenText(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return L"";
  std::wstring text;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD got = 0;
    ::ReadConsoleOutputCharacterW(screen, line.data(), info.dwSize.X, {0, row},
                                  &got);
    line.resize(line.find_last_not_of(L' ') + 1);
    text += line + L"\n";
  }
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  // Our own output goes where our caller wants it, not to the console.
  const HANDLE report = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::FreeConsole();
  if (!::AllocConsole()) {
    std::fprintf(stderr, "console_probe: no console (%lu)\n", ::GetLastError());
    return 2;
  }
  const UINT code_page = 866;  // an OEM code page, as a console has
  if (!::SetConsoleOutputCP(code_page) || ::GetConsoleOutputCP() != code_page) {
    std::fprintf(stderr, "console_probe: cannot set the code page (%lu)\n",
                 ::GetLastError());
    return 2;
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, OPEN_EXISTING, 0, nullptr);
  std::wstring command_line = Quoted(argv[1]);
  for (int i = 2; i < argc; ++i) command_line += L" " + Quoted(argv[i]);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(argv[1], command_line.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "console_probe: cannot start (%lu)\n",
                 ::GetLastError());
    return 2;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.hProcess, &exit_code);
  const std::string text =
      "code page " + std::to_string(code_page) + " before, " +
      std::to_string(::GetConsoleOutputCP()) + " after\n" + "exit code " +
      std::to_string(exit_code) + "\n" + WideToUtf8(ScreenText(screen));
  DWORD written = 0;
  ::WriteFile(report, text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
  return 0;
}
