// The command line of tst2txt.
#pragma once

#include <string>
#include <vector>

struct Options {
  bool to_stdout = false;    // -c, --stdout
  bool quiet = false;        // -q, --quiet
  bool recursive = false;    // -r, --recursive
  bool help = false;         // -h, --help
  bool version = false;      // -V, --version
  bool check = false;        // --check: findings only, no listing
  bool no_warnings = false;  // -w, --no-warnings
  std::string encoding;      // -e, --encoding: the test files' charset
  std::string output_dir;    // -o, --output-dir
  std::vector<std::string> files;
};

// Parses the arguments after the program name the way getopt_long does
// (abbreviated long options, --name=value, options after files, "--").
// Returns false, with the reason in `error`, for a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options* options,
                  std::string* error);

// The help, naming the program as it was started, with `pager` in the
// example of -c: the one that the system has.
std::string Usage(const std::string& program, const std::string& pager);

// A usage error as it is told: `error`, then where to read more.
std::string UsageErrorMessage(const std::string& error,
                              const std::string& program);

// What --version prints: "tst2txt 1.2.0 (commit 0123456789ab)\n", with
// the commit (when built from a git checkout) in the user's language.
std::string VersionLine();
