#include "options.h"

const char kUsage[] =
    "Usage: tst2txt [OPTION]... FILE...\n"
    "Write the titles and numbered questions of each test FILE (.tst) to a\n"
    "listing beside it: the name up to its first \".\", then \".txt\".\n"
    "Prints the path of each listing written.\n"
    "\n"
    "  -c, --stdout   write the listings to standard output, create no file;\n"
    "                 FILE - reads standard input\n"
    "  -q, --quiet    print nothing on success\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 if every FILE was converted, 1 if any failed,\n"
    "2 for a usage error.\n";

namespace {

// Sets the flag for one option letter; false for an unknown letter.
bool SetShortOption(char letter, Options* options) {
  switch (letter) {
    case 'c': options->to_stdout = true; return true;
    case 'q': options->quiet = true; return true;
    case 'h': options->help = true; return true;
    case 'V': options->version = true; return true;
    default: return false;
  }
}

bool SetLongOption(const std::string& name, Options* options) {
  if (name == "--stdout") return SetShortOption('c', options);
  if (name == "--quiet") return SetShortOption('q', options);
  if (name == "--help") return SetShortOption('h', options);
  if (name == "--version") return SetShortOption('V', options);
  return false;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options* options,
                  std::string* error) {
  bool only_files = false;
  for (const std::string& arg : args) {
    if (only_files || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      options->files.push_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg[1] == '-') {
      if (!SetLongOption(arg, options)) {
        *error = "unrecognized option '" + arg + "'";
        return false;
      }
    } else {
      for (std::size_t i = 1; i < arg.size(); ++i) {
        if (!SetShortOption(arg[i], options)) {
          *error = std::string("invalid option -- '") + arg[i] + "'";
          return false;
        }
      }
    }
  }
  if (options->help || options->version) return true;
  if (options->files.empty()) {
    *error = "no FILE given";
    return false;
  }
  if (!options->to_stdout) {
    for (const std::string& file : options->files) {
      if (file == "-") {
        *error = "'-' (standard input) needs -c";
        return false;
      }
    }
  }
  return true;
}
