/*
 * Starts a program in a chosen directory and owns its process and thread handles until
 * destruction, which also ends a program still running.
 */
#include "program.h"

#include <stdexcept>

Program::Program(const std::wstring& path,
                 const std::wstring& current_directory,
                 const std::wstring& arguments) {
  // Quotes keep a path with spaces as one argument.
  std::wstring command_line = L"\"" + path + L"\"";
  if (!arguments.empty()) command_line += L" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (!::CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, current_directory.c_str(), &startup,
                        &info_))
    throw std::runtime_error("cannot start the program, error " +
                             std::to_string(::GetLastError()));
}

Program::~Program() {
  // A zero timeout only polls. Termination is asynchronous, hence the second wait before the
  // handles are closed.
  if (WaitForExit(0) == STILL_ACTIVE) {
    ::TerminateProcess(info_.hProcess, 1);
    ::WaitForSingleObject(info_.hProcess, 5000);
  }
  ::CloseHandle(info_.hThread);
  ::CloseHandle(info_.hProcess);
}

DWORD Program::WaitForExit(DWORD timeout_ms) const {
  ::WaitForSingleObject(info_.hProcess, timeout_ms);
  // Stays STILL_ACTIVE if the time runs out first.
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(info_.hProcess, &code);
  return code;
}
