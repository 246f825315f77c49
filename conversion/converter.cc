#include "converter.h"

#include <algorithm>
#include <memory>
#include <new>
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

// The findings that cost a conversion nothing to make on its way: a
// question never closed, a title that drops one, and what the first bytes
// and the end of the input tell. A question's first line is counted only
// while its rules are applied, so no line is looked at twice.
// The number of a marked line, worked out only when asked: the line ends
// of the runs before its own, and of its own run before it.
struct LineNumber {
  std::uint64_t ends_before_run = 0;
  LinesBefore in_run{0, 0, 0};
  std::uint64_t operator()() const { return ends_before_run + in_run() + 1; }
};

class FindingsOnTheWay {
 public:
  FindingsOnTheWay(const ListingWriter& listing, FindingLog* log)
      : listing_(listing), log_(log) {}

  bool wanted() const { return log_ != nullptr; }

  // The line about to be taken by `rule`, before the rule's effect: the
  // line numbered `line`, worked out only when needed. On the path of every
  // line with a marker, so each rule does the least it can.
  void BeforeRule(Rule rule, const LineNumber& line) {
    if (rule == Rule::kQuestionLine) {
      if (!question_open_) {
        question_begun_at_ = line;
        question_open_ = true;
      }
      return;
    }
    if (rule == Rule::kNone) return;  // a long line with no marker
    if (rule == Rule::kTitle && listing_.ItemHasText() &&
        log_->Count(FindingKind::kTitleInQuestion)) {
      Finding dropped = FindingOn(line(), FindingKind::kTitleInQuestion);
      dropped.other_line = question_begun_at_();
      log_->Keep(std::move(dropped));
    }
    question_open_ = false;
  }

  // The first line of the input, or its first piece.
  void FirstLine(std::string_view bytes) {
    if (bytes.find('\n') != std::string_view::npos)
      Add(FindingOn(1, FindingKind::kLfLineEnds));
  }

  void AtEnd(const LineReader& reader, std::uint64_t line_ends) {
    if (listing_.ItemHasText())
      Add(FindingOn(question_begun_at_(), FindingKind::kUnclosedQuestion));
    if (reader.text_after_ctrl_z())
      Add(FindingOn(line_ends + 1, FindingKind::kCtrlZ));
    if (StartsAsUtf16(reader.first_bytes()))
      Add(FindingOn(1, FindingKind::kUtf16));
    log_->Sort();
  }

 private:
  void Add(Finding finding) {
    if (log_->Count(finding.kind)) log_->Keep(std::move(finding));
  }

  const ListingWriter& listing_;
  FindingLog* log_;
  // The first line of the question being gathered, since its first
  // question line, kept as it was to be counted only when told.
  bool question_open_ = false;
  LineNumber question_begun_at_;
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
    // Two walks, so that the one without findings is the plain walk it
    // would be if there were none to find.
    if (findings_.wanted()) {
      line_ends_ += ForEachMarkedLine(
          run,
          [this](std::string_view line, const Markers& found,
                 LinesBefore before) {
            findings_.BeforeRule(RuleFor(found), {line_ends_, before});
            rules_.TakeLine(found, WholeLine(line));
          },
          /*count_lines=*/true);
    } else {
      ForEachMarkedLine(run, [this](std::string_view line, const Markers& found,
                                    LinesBefore) {
        rules_.TakeLine(found, WholeLine(line));
      });
    }
    line_ends_ += lines.ends_at_cr;
  }

  void Finish(const LineReader& reader) {
    if (findings_.wanted()) findings_.AtEnd(reader, line_ends_);
  }

 private:
  void TakeLongLinePiece(std::string_view bytes, bool ends_line) {
    in_long_line_ = true;
    long_line_.Add(bytes);
    if (!ends_line) return;
    in_long_line_ = false;
    if (findings_.wanted())
      findings_.BeforeRule(RuleFor(long_line_.found()), {line_ends_});
    rules_.TakeLine(long_line_.found(), long_line_);
    long_line_.Clear();
  }

  Rules rules_;
  FindingsOnTheWay findings_;
  std::uint64_t line_ends_ = 0;  // CRs before the run being taken
  bool first_run_ = true;
  bool in_long_line_ = false;
  LongLine long_line_;
};

}  // namespace

void WriteListing(InputFile& test_file, OutputFile& listing_file,
                  std::size_t buffer_size, FindingLog* findings) {
  // A line or a question is held whole, so an endless one (a pipe that
  // never sends a CR) can exhaust memory. That is a failure of this
  // conversion like any other, reported with the system's code for it,
  // not a crash.
  try {
    LineReader lines(test_file, buffer_size, findings != nullptr);
    ListingWriter listing(listing_file, buffer_size);
    RunsToRules runs(listing, findings);
    LineReader::Run run;
    while (lines.ReadRun(&run)) runs.TakeRun(run);
    runs.Finish(lines);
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
                     FileSystem& files, FindingLog* findings) {
  std::unique_ptr<InputFile> input = files.OpenInput(path);
  std::unique_ptr<OutputFile> output = files.CreateOutput(listing_path, *input);
  WriteListing(*input, *output, kDefaultBufferSize, findings);
  output->Close();
  input->Close();
}

std::string ConvertTestFile(const std::string& path) {
  return ConvertTestFile(path, RealFileSystem());
}
