#include "converter.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_findings.h"
#include "file_system.h"
#include "findings.h"
#include "in_out_error.h"
#include "line_ends.h"
#include "line_reader.h"
#include "listing_writer.h"
#include "marked_line_walk.h"
#include "output_name.h"
#include "rules.h"
#include "whole_and_long_lines.h"

namespace {

// Hands the lines of each run to the rules: the lines that hold a marker
// (a line without one falls under no rule), and a line longer than the
// buffer once its last piece has come.
class RunsToRules {
 public:
  RunsToRules(ListingWriter& listing, FindingLog* findings)
      : findings_(findings), rules_(listing, findings_) {}

  // A run is whole lines, but for a line longer than the buffer: its
  // pieces come first alone, and its end starts the next run.
  void TakeRun(const LineReader::Run& lines) {
    std::string_view run = lines.bytes;
    if (findings_.wanted() && first_run_) {
      findings_.FirstLine(run.substr(0, FirstLineEnd(run)));
      first_run_ = false;
    }
    if (in_long_line_) {
      const std::size_t end = FirstLineEnd(run);
      if (end == run.size()) {
        TakeLongLinePiece(run, lines.ends_line);
        line_ends_ += lines.ends_at_cr;
        return;
      }
      TakeLongLinePiece(run.substr(0, end), true);
      ++line_ends_;
      run.remove_prefix(LineStartAfter(run, end));
    } else if (!lines.ends_line) {
      TakeLongLinePiece(run, false);
      return;
    }
    line_ends_ += Walk(run);
    line_ends_ += lines.ends_at_cr;
  }

  void Finish(const LineReader& reader) {
    rules_.Finish(RunPlace{});
    if (findings_.wanted()) findings_.AtEnd(reader, line_ends_);
  }

 private:
  // Returns the run's line ends. One walk, with findings or without: what
  // it does for them is a few stores on the line that opens a question,
  // which cost less than a second copy of the walk, whose code lands
  // elsewhere and runs faster or slower by that alone. Never inlined: in
  // TakeRun, the walk's state would no longer fit in the registers, and a
  // conversion would slow by up to a tenth.
  [[gnu::noinline]] std::uint64_t Walk(std::string_view run) {
    findings_.StartRun(run, line_ends_);
    ForEachMarkedLine(
        run,
        [this](std::string_view line, const Markers& found) {
          rules_.TakeLine(RuleFor(found), WholeLine(line),
                          [&] { return findings_.At(line.data()); });
        },
        findings_.walked());
    EndRun();
    return findings_.walked()->line_ends;
  }

  void TakeLongLinePiece(std::string_view bytes, bool ends_line) {
    in_long_line_ = true;
    long_line_.Add(bytes);
    if (!ends_line) return;
    in_long_line_ = false;
    // Told of as a run of its own that holds no line end: its bytes are no
    // longer at hand, and its number is known.
    static constexpr char kLongLine[] = "";
    findings_.StartRun(std::string_view(kLongLine, 0), line_ends_);
    rules_.TakeLine(RuleFor(long_line_.found()), long_line_,
                    [&] { return findings_.At(kLongLine); });
    EndRun();
    long_line_.Clear();
  }

  void EndRun() {
    if (findings_.wanted() && rules_.open())
      findings_.EndRun(rules_.begun_at());
  }

  ConversionFindings findings_;
  RuleMachine<ListingWriter, ConversionFindings, RunPlace> rules_;
  std::uint64_t line_ends_ = 0;  // CRs before the run being taken
  bool first_run_ = true;
  bool in_long_line_ = false;
  LongLine long_line_;
};

// The listing's file, each failure of which is thrown as a ListingError
// naming the file that failed: the listing, or a folder on its way (a link
// planted under -o).
class ListingFile : public OutputFile {
 public:
  // `open` makes the file at `path`; its failure is the listing's too.
  template <typename Open>
  ListingFile(const std::string& path, const Open& open) : path_(path) {
    AsListing([&] { file_ = open(); });
  }
  void Write(const char* data, std::size_t size) override {
    AsListing([&] { file_->Write(data, size); });
  }
  void Close() override {
    AsListing([&] { file_->Close(); });
  }

 private:
  template <typename Operation>
  void AsListing(const Operation& operation) {
    try {
      operation();
    } catch (const EInOutError& failure) {
      throw ListingError(failure,
                         failure.path().empty() ? path_ : failure.path());
    }
  }

  const std::string& path_;
  std::unique_ptr<OutputFile> file_;
};

}  // namespace

struct ListingConversion::Parts {
  Parts(InputFile& test_file, OutputFile& listing_file, std::size_t buffer_size,
        FindingLog* findings)
      : lines(test_file, buffer_size, findings != nullptr),
        listing(listing_file, buffer_size),
        runs(listing, findings) {}

  LineReader lines;
  ListingWriter listing;
  RunsToRules runs;
};

// A line or a question is held whole, so an endless one (a pipe that never
// sends a CR) can exhaust memory. That is a failure of this conversion like
// any other, reported with the system's code for it, not a crash.
ListingConversion::ListingConversion(InputFile& test_file,
                                     OutputFile& listing_file,
                                     std::size_t buffer_size,
                                     FindingLog* findings) try
    : parts_(std::make_unique<Parts>(test_file, listing_file, buffer_size,
                                     findings)) {
} catch (const std::bad_alloc&) {
  throw EInOutError(kNotEnoughMemory);
}

ListingConversion::~ListingConversion() = default;

bool ListingConversion::Step() {
  if (!parts_) return false;
  try {
    LineReader::Run run;
    if (parts_->lines.ReadRun(&run)) {
      parts_->runs.TakeRun(run);
      return true;
    }
    parts_->runs.Finish(parts_->lines);
    parts_->listing.Flush();
    parts_.reset();
    return false;
  } catch (const std::bad_alloc&) {
    parts_.reset();
    throw EInOutError(kNotEnoughMemory);
  } catch (...) {
    parts_.reset();
    throw;
  }
}

namespace {

// Converts `input` into the listing that `open` makes at `path`, and
// closes both.
template <typename Open>
void Convert(InputFile& input, const std::string& path, const Open& open,
             FindingLog* findings) {
  ListingFile listing(path, open);
  ListingConversion(input, listing, kDefaultBufferSize, findings).ToEnd();
  listing.Close();
  input.Close();
}

}  // namespace

std::string ConvertTestFile(const std::string& path, FileSystem& files) {
  std::string output_path = OutputNameFor(path);
  std::unique_ptr<InputFile> input = files.OpenInput(path);
  Convert(
      *input, output_path,
      [&] { return files.CreateOutput(output_path, *input); }, nullptr);
  return output_path;
}

void ConvertTestFile(const InputPlace& test_file, const OutputPlace& listing,
                     FileSystem& files, FindingLog* findings) {
  std::unique_ptr<InputFile> input = files.OpenInputAt(test_file);
  Convert(
      *input, listing.path,
      [&] { return files.ReplaceOutput(listing, *input); }, findings);
}
