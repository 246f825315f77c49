// Entry point of the console tst2txt on Windows. Arguments come in UTF-16
// and are handed on as UTF-8, the form the conversion takes paths in; the
// console is set to UTF-8 so that printed paths read right.
#include <windows.h>

#include <iostream>

#include "file_system.h"
#include "tst2txt.h"

namespace {
std::string Utf8(const wchar_t* wide) {
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  if (size > 1)
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr,
                          nullptr);
  return utf8;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  return RunTst2txt(args, RealFileSystem(), std::cout, std::cerr);
}
