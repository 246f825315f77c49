#include "converter.h"

#include <memory>
#include <new>
#include <string>

#include "file_system.h"
#include "in_out_error.h"
#include "line_reader.h"
#include "listing_writer.h"
#include "output_name.h"
#include "rules.h"

void WriteListing(InputFile& test_file, OutputFile& listing_file,
                  std::size_t buffer_size) {
  // A line or a question is held whole, so an endless one (a pipe that
  // never sends a CR) can exhaust memory. That is a failure of this
  // conversion like any other, reported with the system's code for it,
  // not a crash.
  try {
    LineReader lines(test_file, buffer_size);
    ListingWriter listing(listing_file, buffer_size);
    Conversion conversion(listing);
    LineReader::Run run;
    while (lines.ReadRun(&run)) conversion.TakeRun(run);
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
