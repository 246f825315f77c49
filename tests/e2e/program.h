// A program under test, started the way Explorer or a shortcut starts it:
// a given current directory, optional arguments. Killed if a test leaves
// it running.
#pragma once

#include <windows.h>

#include <string>

class Program {
 public:
  Program(const std::wstring& path, const std::wstring& current_directory,
          const std::wstring& arguments = L"");
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD id() const { return info_.dwProcessId; }
  HANDLE process() const { return info_.hProcess; }

  // The exit code, once the program has ended within `timeout_ms`;
  // STILL_ACTIVE if it has not.
  DWORD WaitForExit(DWORD timeout_ms = 20000) const;

 private:
  PROCESS_INFORMATION info_ = {};
};
