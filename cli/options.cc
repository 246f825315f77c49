#include "options.h"

#include <getopt.h>

#include "translation.h"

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
  if (result == 'e')
    return _("--encoding (-e) needs a CHARSET, not an empty one");
  if (result == 'o')
    return _("--output-dir (-o) needs a DIR, not an empty one");
  if (result == ':') {
    return long_option
               ? Format(_("option \"%s\" requires an argument"), {argument})
               : Format(_("option requires an argument -- \"%s\""), {letter});
  }
  return long_option ? Format(_("unrecognized option \"%s\""), {argument})
                     : Format(_("invalid option -- \"%s\""), {letter});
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
    *error = _("no FILE given");
    return false;
  }
  if (options.check && (options.to_stdout || !options.output_dir.empty())) {
    *error = _("--check writes no listing, so -c and -o have nothing to do");
    return false;
  }
  for (const std::string& file : options.files) {
    if (file == "-" && !options.to_stdout && !options.check) {
      *error = _("\"-\" (standard input) needs -c or --check");
      return false;
    }
  }
  if (options.to_stdout && !options.output_dir.empty()) {
    *error = _("-c writes no listing file, so -o has nothing to place");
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

std::string UsageErrorMessage(const std::string& error,
                              const std::string& program) {
  return error + "\n" +
         Format(_("Try \"%s --help\" for more information."), {program});
}

std::string VersionLine() {
  const std::string version = "tst2txt " TST2TXT_VERSION;
  if (*TST2TXT_COMMIT == '\0') return version + "\n";
  // TRANSLATORS: the first %s is the program and its version, such as
  // "tst2txt 1.2.0"; the second the commit it was built from, "0123abcd".
  return Format(_("%s (commit %s)\n"), {version, TST2TXT_COMMIT});
}

// The help keeps its lines as the user sees them, in whole paragraphs and
// option by option, each translated as one. Each description with an
// example under it takes two lines: help2man, which makes the man page
// from this text, reads the line under a one-line description as more of
// it. The first line starts with "Usage:" as the language says it, which
// help2man looks for in its own catalogue.
// clang-format off
std::string Usage(const std::string& program, const std::string& pager) {
  const char* const kOptions[] = {
      // TRANSLATORS: the options' names stay. Every description starts
      // at one column (27 here) and its lines end by column 80; the
      // example under it, with "%s" for the program, is a line of its own
      // indented two more.
      N_("  -c, --stdout            write the listings to standard output, create no\n"
         "                          file; FILE - reads standard input\n"
         "                            %s -c quiz.tst | %s\n"),
      N_("  -e, --encoding=CHARSET  the test files are in CHARSET; write the listings\n"
         "                          in UTF-8 (without -e, bytes are copied as they are)\n"
         "                            %s -e windows-1251 quiz.tst\n"),
      N_("  -o, --output-dir=DIR    write the listings into DIR, which must exist;\n"
         "                          with -r, in the same subfolders as the test files\n"
         "                            %s -o listings *.tst\n"),
      N_("  -r, --recursive         for a FILE that is a folder, convert every .tst\n"
         "                          file in it and its subfolders, in any letter case;\n"
         "                          links to folders are skipped\n"
         "                            %s -r tests/\n"),
      N_("  -q, --quiet             print nothing on success; failures and warnings\n"
         "                          still go to standard error\n"
         "                            %s -q quiz.tst\n"),
      N_("      --check             write no listing; for each FILE, print the lines\n"
         "                          whose text its listing would lose or change\n"
         "                            %s --check -r tests/\n"),
      N_("  -w, --no-warnings       print no warnings while converting (a conversion\n"
         "                          gives only some of them; --check gives them all)\n"
         "                            %s -w quiz.tst\n"),
      N_("  -h, --help              show this help and exit\n"),
      N_("  -V, --version           show the version and exit\n"),
  };
  std::string help =
      Format(_("Usage: %s [OPTION]... FILE...\n"), {program}) +
      _("Write the titles and numbered questions of each test FILE (.tst) to a\n"
        "listing beside it: the name up to its first \".\", then \".txt\".\n"
        "Prints the path of each listing written.\n") +
      "\n";
  for (const char* option : kOptions)
    help += Format(Translate(option), {program, pager});
  help += "\n";
  help += _("A test file that another program keeps writing to is read up to the\n"
            "size it had when it was opened.\n");
  help += "\n";
  // TRANSLATORS: "FILE:LINE: warning: TEXT [name]" is the frame of every
  // warning, which editors and scripts parse: "warning:" stays in English.
  help += _("Warnings and notes go to standard error as FILE:LINE: warning: TEXT [name].\n");
  help += "\n";
  help += _("Exit status: 0 if every FILE was converted, 1 if any failed,\n"
            "2 for a usage error. With --check: 0 if no FILE has a warning, 1 if\n"
            "any has or could not be read, 2 for a usage error.\n");
  return help;
}
// clang-format on
