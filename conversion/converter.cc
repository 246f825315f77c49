#include "converter.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "file_system.h"
#include "in_out_error.h"
#include "line_reader.h"
#include "line_run.h"
#include "listing_writer.h"
#include "marked_line_walk.h"
#include "output_name.h"
#include "rule_lines.h"
#include "rules.h"

namespace {

// Hands the lines of each run to the rules: the lines that hold a marker
// (a line without one falls under no rule), and a line longer than the
// buffer once its last piece has come.
class RunsToRules {
 public:
  explicit RunsToRules(ListingWriter& listing) : rules_(listing) {}

  // A run is whole lines, but for a line longer than the buffer: its
  // pieces come first alone, and its end starts the next run.
  void TakeRun(const LineReader::Run& lines) {
    std::string_view run = lines.bytes;
    if (in_long_line_) {
      const std::size_t end = FirstLineEnd(run);
      if (end == run.size()) {
        TakeLongLinePiece(run, lines.ends_line);
        return;
      }
      TakeLongLinePiece(run.substr(0, end), true);
      run.remove_prefix(LineStartAfter(run, end));
    } else if (!lines.ends_line) {
      TakeLongLinePiece(run, false);
      return;
    }
    ForEachMarkedLine(run, [this](std::string_view line, const Markers& found) {
      rules_.TakeLine(found, WholeLine(line));
    });
  }

 private:
  void TakeLongLinePiece(std::string_view bytes, bool ends_line) {
    in_long_line_ = true;
    long_line_.Add(bytes);
    if (!ends_line) return;
    in_long_line_ = false;
    rules_.TakeLine(long_line_.found(), long_line_);
    long_line_.Clear();
  }

  Rules rules_;
  bool in_long_line_ = false;
  LongLine long_line_;
};

}  // namespace

void WriteListing(InputFile& test_file, OutputFile& listing_file,
                  std::size_t buffer_size) {
  // A line or a question is held whole, so an endless one (a pipe that
  // never sends a CR) can exhaust memory. That is a failure of this
  // conversion like any other, reported with the system's code for it,
  // not a crash.
  try {
    LineReader lines(test_file, buffer_size);
    ListingWriter listing(listing_file, buffer_size);
    RunsToRules runs(listing);
    LineReader::Run run;
    while (lines.ReadRun(&run)) runs.TakeRun(run);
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
