// Entry point of tst2txt on POSIX systems.
#include <iostream>

#include "file_system.h"
#include "tst2txt.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunTst2txt(args, RealFileSystem(), std::cout, std::cerr);
}
