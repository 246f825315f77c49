#include "converter.h"

#include <memory>
#include <new>
#include <string>

#include "file_system.h"
#include "in_out_error.h"
#include "line_reader.h"
#include "listing_writer.h"
#include "output_name.h"
#include "parallel_conversion.h"
#include "rules.h"

namespace {
// The runs of a disk file converted on one thread before the rest is
// converted on two: a megabyte with the default buffer, so that a small
// file costs no thread.
constexpr std::size_t kRunsAlone = 4;
}  // namespace

void WriteListing(InputFile& test_file, OutputFile& listing_file,
                  std::size_t buffer_size) {
  // A line or a question is held whole, so an endless one (a pipe that
  // never sends a CR) can exhaust memory. That is a failure of this
  // conversion like any other, reported with the system's code for it,
  // not a crash.
  try {
    // Only a disk file: its reads always end, so that a conversion that
    // stops early never waits on a read it does not need.
    const bool in_parallel = test_file.IsDiskFile();
    LineReader lines(test_file, buffer_size);
    ListingWriter listing(listing_file, buffer_size);
    Conversion<ListingWriter> conversion(listing);
    LineReader::Run run;
    std::size_t runs = 0;
    while (lines.ReadRun(&run)) {
      conversion.TakeRun(run);
      if (in_parallel && ++runs >= kRunsAlone && conversion.AtLineStart()) {
        ConvertRestInParallel(lines, listing, listing_file, conversion);
        break;
      }
    }
    listing.Flush();
  } catch (const std::bad_alloc&) {
    throw EInOutError(kNotEnoughMemory);
  }
}

std::string ConvertTestFile(const std::string& path, FileSystem& files) {
  std::string output_path = OutputNameFor(path);
  ConvertTestFile(path, output_path, files);
  return output_path;
}

void ConvertTestFile(const std::string& path, const std::string& listing_path,
                     FileSystem& files) {
  std::unique_ptr<InputFile> input = files.OpenInput(path);
  std::unique_ptr<OutputFile> output = files.CreateOutput(listing_path, *input);
  WriteListing(*input, *output);
  output->Close();
  input->Close();
}

std::string ConvertTestFile(const std::string& path) {
  return ConvertTestFile(path, RealFileSystem());
}
