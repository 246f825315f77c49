#include "tst2txt.h"

#include <memory>
#include <ostream>

#include "converter.h"
#include "file_system.h"
#include "in_out_error.h"
#include "options.h"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

// Writes the listing of one FILE to standard output.
void ConvertToStandardOutput(const std::string& file, FileSystem& files,
                             std::ostream& out) {
  std::unique_ptr<InputFile> input =
      file == "-" ? OpenStandardInput() : files.OpenInput(file);
  std::unique_ptr<OutputFile> output = OpenStandardOutput();
  out.flush();  // keep anything already printed ahead of the listing
  ConvertListing(*input, *output);
  output->Close();
  input->Close();
}

bool ConvertOne(const std::string& file, const Options& options,
                FileSystem& files, std::ostream& out, std::ostream& err) {
  try {
    if (options.to_stdout) {
      ConvertToStandardOutput(file, files, out);
    } else {
      const std::string listing = ConvertTestFile(file, files);
      if (!options.quiet) out << listing << '\n';
    }
    return true;
  } catch (const EInOutError& error) {
    err << "tst2txt: " << file << ": " << WithFinalPeriod(error.what())
        << '\n';
    return false;
  }
}

}  // namespace

int RunTst2txt(const std::vector<std::string>& args, FileSystem& files,
               std::ostream& out, std::ostream& err) {
  Options options;
  std::string usage_error;
  if (!ParseOptions(args, &options, &usage_error)) {
    err << "tst2txt: " << usage_error << "\n"
        << "Try 'tst2txt --help' for more information.\n";
    return kUsageError;
  }
  if (options.help) {
    out << kUsage;
    return kAllConverted;
  }
  if (options.version) {
    out << "tst2txt " TST2TXT_VERSION TST2TXT_COMMIT_NOTE "\n";
    return kAllConverted;
  }
  bool all_converted = true;
  for (const std::string& file : options.files) {
    if (!ConvertOne(file, options, files, out, err)) all_converted = false;
  }
  out.flush();
  return all_converted ? kAllConverted : kSomeFailed;
}
