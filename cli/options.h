// The command line of tst2txt.
#pragma once

#include <string>
#include <vector>

struct Options {
  bool to_stdout = false;  // -c, --stdout
  bool quiet = false;      // -q, --quiet
  bool help = false;       // -h, --help
  bool version = false;    // -V, --version
  std::vector<std::string> files;
};

// Parses the arguments after the program name. Returns false, with the
// reason in `error`, for a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options* options,
                  std::string* error);

extern const char kUsage[];
