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
#include "line_reader.h"
#include "listing_writer.h"
#include "output_name.h"
#include "rules.h"
#include "test_file_reader.h"
#include "whole_and_long_lines.h"

namespace {

// The conversion's client of the reader (test_file_reader.h): hands the
// lines that hold a marker to the rules, with the findings on the way.
class LinesToRules {
 public:
  static constexpr WalkedLines kLines = WalkedLines::kMarked;
  using LongLine = ::LongLine;

  LinesToRules(ListingWriter& listing, FindingLog* findings)
      : findings_(findings), rules_(listing, findings_) {}

  bool WantsFirstLine() const { return findings_.wanted(); }
  void FirstLine(std::string_view bytes) { findings_.FirstLine(bytes); }
  WalkCount* walked() { return findings_.walked(); }
  void StartRun(std::string_view run, std::uint64_t line_ends,
                std::uint64_t /*offset*/) {
    run_ = run.data();
    findings_.StartRun(run, line_ends);
  }
  // One walk, with findings or without: what it does for them is a few
  // stores on the line that opens a question, which cost less than a
  // second copy of the walk, whose code lands elsewhere and runs faster or
  // slower by that alone.
  void Line(std::string_view line, const MarkerSet& found) {
    rules_.TakeLine(RuleFor(found), WholeLine(line),
                    [&] { return findings_.At(line.data()); });
  }
  void LongLineEnds(LongLine& line, const MarkerSet& found) {
    rules_.TakeLine(RuleFor(found), line, [&] { return findings_.At(run_); });
  }
  // Before the run's bytes go, a question open in it gets its first line's
  // number.
  void EndRun() {
    if (findings_.wanted())
      rules_.MovePlaces(
          [&](const RunPlace& place) { return findings_.Settled(place); });
  }

  void Finish(const LineReader& reader, std::uint64_t line_ends) {
    rules_.Finish(RunPlace{});
    if (findings_.wanted()) findings_.AtEnd(reader, line_ends);
  }

 private:
  const char* run_ = nullptr;  // the start of the run being walked
  ConversionFindings findings_;
  RuleMachine<ListingWriter, ConversionFindings, RunPlace> rules_;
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
      : listing(listing_file, buffer_size),
        rules(listing, findings),
        lines(rules, test_file, buffer_size, findings != nullptr) {}

  ListingWriter listing;
  LinesToRules rules;
  TestFileReader<LinesToRules> lines;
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
    if (parts_->lines.Step()) return true;
    parts_->rules.Finish(parts_->lines.lines(), parts_->lines.line_ends());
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
