#include "options.h"

#include <getopt.h>

namespace {

// ":" first: a missing argument is told apart from an unknown option.
const char kShortOptions[] = ":cqrwhVe:o:";
// Long options with no letter.
constexpr int kCheck = 256;
const option kLongOptions[] = {
    {"stdout", no_argument, nullptr, 'c'},
    {"quiet", no_argument, nullptr, 'q'},
    {"recursive", no_argument, nullptr, 'r'},
    {"check", no_argument, nullptr, kCheck},
    {"no-warnings", no_argument, nullptr, 'w'},
    {"encoding", required_argument, nullptr, 'e'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// getopt_long's own messages go to stderr under the program's argv[0];
// ours name the program as the caller does, so they are made here.
std::string UsageErrorFor(int result, const std::string& argument) {
  const bool long_option = argument.rfind("--", 0) == 0;
  const std::string letter(1, static_cast<char>(optopt));
  if (result == 'e') return "--encoding (-e) needs a CHARSET, not an empty one";
  if (result == 'o') return "--output-dir (-o) needs a DIR, not an empty one";
  if (result == ':') {
    return long_option ? "option '" + argument + "' requires an argument"
                       : "option requires an argument -- '" + letter + "'";
  }
  return long_option ? "unrecognized option '" + argument + "'"
                     : "invalid option -- '" + letter + "'";
}

bool SetOption(int letter, Options* options) {
  // An empty CHARSET or DIR is a slip (`--encoding= windows-1251`), never
  // a choice: taken as none, it would quietly mean no option at all.
  if ((letter == 'e' || letter == 'o') && *optarg == '\0') return false;
  switch (letter) {
    case 'c': options->to_stdout = true; return true;
    case 'q': options->quiet = true; return true;
    case 'r': options->recursive = true; return true;
    case 'w': options->no_warnings = true; return true;
    case kCheck: options->check = true; return true;
    case 'h': options->help = true; return true;
    case 'V': options->version = true; return true;
    case 'e': options->encoding = optarg; return true;
    case 'o': options->output_dir = optarg; return true;
    default: return false;
  }
}

bool CheckFiles(const Options& options, std::string* error) {
  if (options.files.empty()) {
    *error = "no FILE given";
    return false;
  }
  if (options.check && (options.to_stdout || !options.output_dir.empty())) {
    *error = "--check writes no listing, so -c and -o have nothing to do";
    return false;
  }
  for (const std::string& file : options.files) {
    if (file == "-" && !options.to_stdout && !options.check) {
      *error = "'-' (standard input) needs -c or --check";
      return false;
    }
  }
  if (options.to_stdout && !options.output_dir.empty()) {
    *error = "-c writes no listing file, so -o has nothing to place";
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options* options,
                  std::string* error) {
  // getopt_long permutes and keeps pointers into argv: a private copy.
  std::vector<std::string> copies = args;
  copies.insert(copies.begin(), "tst2txt");
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  optind = 0;  // a fresh scan, whatever an earlier call left
  opterr = 0;
  for (;;) {
    const int letter =
        getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (letter == -1) break;
    if (!SetOption(letter, options)) {
      *error = UsageErrorFor(letter, argv[optind - 1]);
      return false;
    }
  }
  for (int i = optind; i < argc; ++i) options->files.push_back(argv[i]);
  if (options->help || options->version) return true;
  return CheckFiles(*options, error);
}

// The help keeps its lines as the user sees them. Each description with
// an example under it takes two lines: help2man, which makes the man page
// from this text, reads the line under a one-line description as more of it.
// clang-format off
std::string Usage(const std::string& program, const std::string& pager) {
  return "Usage: " + program + " [OPTION]... FILE...\n"
         "Write the titles and numbered questions of each test FILE (.tst) to a\n"
         "listing beside it: the name up to its first \".\", then \".txt\".\n"
         "Prints the path of each listing written.\n"
         "\n"
         "  -c, --stdout            write the listings to standard output, create no\n"
         "                          file; FILE - reads standard input\n"
         "                            " + program + " -c quiz.tst | " + pager + "\n"
         "  -e, --encoding=CHARSET  the test files are in CHARSET; write the listings\n"
         "                          in UTF-8 (bytes are copied as they are without it)\n"
         "                            " + program + " -e windows-1251 quiz.tst\n"
         "  -o, --output-dir=DIR    write the listings into DIR, which must exist;\n"
         "                          with -r, each at its file's place under DIR\n"
         "                            " + program + " -o listings *.tst\n"
         "  -r, --recursive         a folder FILE: every .tst file in it and below,\n"
         "                          in any letter case; links to folders are skipped\n"
         "                            " + program + " -r tests/\n"
         "  -q, --quiet             print nothing on success; failures and warnings\n"
         "                          still go to standard error\n"
         "                            " + program + " -q quiz.tst\n"
         "      --check             write no listing: tell what the rules leave out\n"
         "                          of each FILE, every line of it that they do\n"
         "                            " + program + " --check -r tests/\n"
         "  -w, --no-warnings       print no warnings while converting (those that\n"
         "                          cost nothing to find: see --check for all)\n"
         "                            " + program + " -w quiz.tst\n"
         "  -h, --help              show this help and exit\n"
         "  -V, --version           show the version and exit\n"
         "\n"
         "A test file that another program keeps writing to is read up to the\n"
         "size it had when it was opened.\n"
         "\n"
         "Warnings and notes go to standard error as FILE:LINE: warning: TEXT [name].\n"
         "\n"
         "Exit status: 0 if every FILE was converted, 1 if any failed,\n"
         "2 for a usage error. With --check: 0 if no FILE has a warning, 1 if\n"
         "any has or could not be read, 2 for a usage error.\n";
}
// clang-format on
