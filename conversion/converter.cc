#include "converter.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "findings.h"
#include "in_out_error.h"
#include "line_reader.h"
#include "line_run.h"
#include "listing_writer.h"
#include "marked_line_walk.h"
#include "output_name.h"
#include "rule_lines.h"
#include "rules.h"

namespace {

// Where a line is, as the conversion knows it at next to no cost: where it
// starts in the run being walked, with how far the walk had counted the
// run's line ends when it took the line; or, once the run's bytes are
// gone, its number (line is null then).
struct RunPlace {
  const char* line = nullptr;
  WalkCount walked;
  std::uint64_t number;  // only when line is null
};

// The findings that cost a conversion nothing to make on its way, from the
// rules' events: a question never closed, a title that drops one, and what
// the first bytes and the end of the input tell.
//
// A line's number is worked out only when a finding wants it, from its
// RunPlace: the line ends the walk had counted, less those between the
// line and where the count had got to, at most a segment on.
class FindingsOnTheWay : public RuleEvents<RunPlace> {
 public:
  explicit FindingsOnTheWay(FindingLog* log) : log_(log) {}

  bool wanted() const { return log_ != nullptr; }

  // The lines told of next are in `run`, after `line_ends` line ends. The
  // walk over it keeps `walked()` up to date; a long line, told of as a run
  // with no bytes, is not walked, and its count stays as set here.
  void StartRun(std::string_view run, std::uint64_t line_ends) {
    ends_before_run_ = line_ends;
    walked_ = {run.data(), 0};
  }
  WalkCount* walked() { return &walked_; }
  // The place of the line of the run that starts at `line`.
  RunPlace At(const char* line) const {
    RunPlace at;
    at.line = line;
    at.walked = walked_;
    return at;
  }

  // Before the run's bytes go: a question open in it gets its first line's
  // number.
  void EndRun(RunPlace& begun_at) const {
    if (begun_at.line == nullptr) return;
    begun_at.number = NumberOf(begun_at);
    begun_at.line = nullptr;
  }

  void QuestionDropped(const RunPlace& at, QuestionDrop why,
                       const RunPlace& begun_at, bool had_text) {
    if (!had_text || !wanted()) return;
    if (why == QuestionDrop::kNeverClosed) {
      Add(FindingOn(NumberOf(begun_at), FindingKind::kUnclosedQuestion));
    } else if (log_->Count(FindingKind::kTitleInQuestion)) {
      KeepTitleInQuestion(at, begun_at);
    }
  }

  // The first line of the input, or its first piece.
  void FirstLine(std::string_view bytes) {
    if (bytes.find('\n') != std::string_view::npos)
      Add(FindingOn(1, FindingKind::kLfLineEnds));
  }

  // After the rules have finished: what the input's start and end tell.
  void AtEnd(const LineReader& reader, std::uint64_t line_ends) {
    static_assert(LineReader::kFirstBytes >= kEncodingBytes);
    const std::optional<FindingKind> encoding =
        EncodingOf(reader.first_bytes());
    if (encoding && TellsAlone(*encoding)) {
      log_->Clear();
      Add(FindingOn(1, *encoding));
      return;
    }
    if (reader.text_after_ctrl_z())
      Add(FindingOn(line_ends + 1, FindingKind::kCtrlZ));
    if (encoding) Add(FindingOn(1, *encoding));
    log_->Sort();
  }

 private:
  std::uint64_t NumberOf(const RunPlace& place) const {
    if (place.line == nullptr) return place.number;
    const auto crs_after = static_cast<std::uint64_t>(
        std::count(place.line, place.walked.counted_to, '\r'));
    return ends_before_run_ + place.walked.line_ends - crs_after + 1;
  }

  [[gnu::noinline]] void KeepTitleInQuestion(const RunPlace& at,
                                             const RunPlace& begun_at) {
    Finding dropped = FindingOn(NumberOf(at), FindingKind::kTitleInQuestion);
    dropped.other_line = NumberOf(begun_at);
    log_->Keep(std::move(dropped));
  }

  void Add(Finding finding) {
    if (log_->Count(finding.kind)) log_->Keep(std::move(finding));
  }

  FindingLog* log_;
  std::uint64_t ends_before_run_ = 0;
  WalkCount walked_;
};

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

  FindingsOnTheWay findings_;
  RuleMachine<ListingWriter, FindingsOnTheWay, RunPlace> rules_;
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

void WriteListing(InputFile& test_file, OutputFile& listing_file,
                  std::size_t buffer_size, FindingLog* findings) {
  ListingConversion conversion(test_file, listing_file, buffer_size, findings);
  while (conversion.Step()) {
  }
}

namespace {

// Converts `input` into the listing that `open` makes at `path`, and
// closes both.
template <typename Open>
void Convert(InputFile& input, const std::string& path, const Open& open,
             FindingLog* findings) {
  ListingFile listing(path, open);
  WriteListing(input, listing, kDefaultBufferSize, findings);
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

void ConvertTestFile(const std::string& path, const OutputPlace& listing,
                     FileSystem& files, FindingLog* findings) {
  std::unique_ptr<InputFile> input = files.OpenInput(path);
  Convert(
      *input, listing.path,
      [&] { return files.ReplaceOutput(listing, *input); }, findings);
}

std::string ConvertTestFile(const std::string& path) {
  return ConvertTestFile(path, RealFileSystem());
}
