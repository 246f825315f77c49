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
#include "marker_scan.h"
#include "output_name.h"
#include "rule_lines.h"
#include "rules.h"

namespace {

// The findings that cost a conversion nothing to make on its way: a
// question never closed, a title that drops one, and what the first bytes
// and the end of the input tell.
//
// Lines are told of by where they start in the run being walked, which
// holds them. On the way the rules only note the last line that closed a
// question, with how far the walk had counted the run's line ends then,
// and nothing at all on a question line. Where the open question began,
// and the numbers of the lines, are worked out only when wanted, at the
// end of a run and for a title that drops it: from that close on, line by
// line, to the first question line, and the line ends counted from there.
class FindingsOnTheWay {
 public:
  FindingsOnTheWay(const ListingWriter& listing, FindingLog* log)
      : listing_(listing), log_(log) {}

  bool wanted() const { return log_ != nullptr; }

  // The lines told of next are in `run`, after `line_ends` line ends. The
  // walk over it keeps `walked()` up to date; a long line, told of as a run
  // with no bytes, is not walked, and its count stays as set here.
  void StartRun(std::string_view run, std::uint64_t line_ends) {
    run_ = run;
    ends_before_run_ = line_ends;
    walked_ = {run.data(), 0};
    last_close_ = nullptr;
  }
  WalkCount* walked() { return &walked_; }

  // A question still open at the end of the run gets the number of its
  // first line while the run's bytes are at hand.
  void EndRun() {
    question_begun_at_ = listing_.ItemIsEmpty()
                             ? 0
                             : OpenQuestionBegunAt(run_.data() + run_.size());
  }

  // What the rules tell of the line that starts at `line`: on the path of
  // every title and question boundary, with or without findings, so each
  // does the least it can.
  void QuestionClosed(const char* line) {
    last_close_ = line;
    walked_at_close_ = walked_;
  }
  // Before the title drops the question being gathered.
  void Title(const char* line) {
    if (listing_.ItemHasText() && wanted() &&
        log_->Count(FindingKind::kTitleInQuestion)) {
      KeepTitleInQuestion(line);
    }
    QuestionClosed(line);
  }

  // The first line of the input, or its first piece.
  void FirstLine(std::string_view bytes) {
    if (bytes.find('\n') != std::string_view::npos)
      Add(FindingOn(1, FindingKind::kLfLineEnds));
  }

  void AtEnd(const LineReader& reader, std::uint64_t line_ends) {
    static_assert(LineReader::kFirstBytes >= kEncodingBytes);
    const std::optional<FindingKind> encoding =
        EncodingOf(reader.first_bytes());
    if (encoding && TellsAlone(*encoding)) {
      log_->Clear();
      Add(FindingOn(1, *encoding));
      return;
    }
    if (listing_.ItemHasText())
      Add(FindingOn(question_begun_at_, FindingKind::kUnclosedQuestion));
    if (reader.text_after_ctrl_z())
      Add(FindingOn(line_ends + 1, FindingKind::kCtrlZ));
    if (encoding) Add(FindingOn(1, *encoding));
    log_->Sort();
  }

 private:
  // The number of the first line of the question open before `end` in the
  // run: begun in an earlier run, or at the first question line after the
  // run's last close.
  std::uint64_t OpenQuestionBegunAt(const char* end) const {
    if (last_close_ == nullptr) {
      if (question_begun_at_ != 0) return question_begun_at_;
      return ends_before_run_ +
             CrsIn(run_.data(), FirstQuestionLine(run_.data(), end)) + 1;
    }
    return NumberOf(last_close_, walked_at_close_) +
           CrsIn(last_close_, FirstQuestionLine(last_close_, end));
  }

  // The number of the line of the run that starts at `line`, from how far
  // the walk had counted when it took that line.
  std::uint64_t NumberOf(const char* line, const WalkCount& walked) const {
    return ends_before_run_ + walked.line_ends -
           CrsIn(line, walked.counted_to) + 1;
  }

  static std::uint64_t CrsIn(const char* from, const char* to) {
    return static_cast<std::uint64_t>(std::count(from, to, '\r'));
  }

  // Where the first question line from `from` to `end` starts; `end` when
  // there is none, as for a long line, told of as a run with no bytes.
  // Line by line, as in a test file it is most often the line after the
  // close at `from`; lines without a marker between cost a pass over them.
  static const char* FirstQuestionLine(const char* from, const char* end) {
    std::string_view rest(from, static_cast<std::size_t>(end - from));
    while (!rest.empty()) {
      const std::size_t line_end = FirstLineEnd(rest);
      MarkerScan markers;
      markers.Add(rest.substr(0, line_end));
      if (RuleFor(markers.found()) == Rule::kQuestionLine) return rest.data();
      if (line_end == rest.size()) break;
      rest.remove_prefix(LineStartAfter(rest, line_end));
    }
    return end;
  }

  [[gnu::noinline]] void KeepTitleInQuestion(const char* line) {
    Finding dropped =
        FindingOn(NumberOf(line, walked_), FindingKind::kTitleInQuestion);
    dropped.other_line = OpenQuestionBegunAt(line);
    log_->Keep(std::move(dropped));
  }

  void Add(Finding finding) {
    if (log_->Count(finding.kind)) log_->Keep(std::move(finding));
  }

  const ListingWriter& listing_;
  FindingLog* log_;
  std::string_view run_;
  std::uint64_t ends_before_run_ = 0;
  WalkCount walked_;
  // Where the last line in the run that closed a question starts, null for
  // none yet, and how far the walk had counted then. A question is open
  // whenever the item is not empty: each question line adds its space.
  const char* last_close_ = nullptr;
  WalkCount walked_at_close_;
  // The number of the first line of a question open at the end of the run
  // before; 0 for none.
  std::uint64_t question_begun_at_ = 0;
};

// What the rules tell of one line, handed on with where the line starts.
struct ToldOfLine {
  FindingsOnTheWay& findings;
  const char* line;
  void Title() const { findings.Title(line); }
  void QuestionClosed() const { findings.QuestionClosed(line); }
};

// Hands the lines of each run to the rules: the lines that hold a marker
// (a line without one falls under no rule), and a line longer than the
// buffer once its last piece has come.
class RunsToRules {
 public:
  RunsToRules(ListingWriter& listing, FindingLog* findings)
      : rules_(listing), findings_(listing, findings) {}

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
    if (findings_.wanted()) findings_.AtEnd(reader, line_ends_);
  }

 private:
  // Returns the run's line ends. One walk, with findings or without: what
  // it does for them is a few stores on a line that closes a question,
  // which cost less than a second copy of the walk, whose code lands
  // elsewhere and runs faster or slower by that alone. Never inlined: in
  // TakeRun, the walk's state would no longer fit in the registers, and a
  // conversion would slow by up to a tenth.
  [[gnu::noinline]] std::uint64_t Walk(std::string_view run) {
    findings_.StartRun(run, line_ends_);
    ForEachMarkedLine(
        run,
        [this](std::string_view line, const Markers& found) {
          rules_.TakeLine(found, WholeLine(line),
                          ToldOfLine{findings_, line.data()});
        },
        findings_.walked());
    if (findings_.wanted()) findings_.EndRun();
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
    rules_.TakeLine(long_line_.found(), long_line_,
                    ToldOfLine{findings_, kLongLine});
    if (findings_.wanted()) findings_.EndRun();
    long_line_.Clear();
  }

  Rules rules_;
  FindingsOnTheWay findings_;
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
