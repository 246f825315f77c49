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
class FindingsOnTheWay {
 public:
  FindingsOnTheWay(const ListingWriter& listing, std::vector<Finding>* found)
      : listing_(listing), found_(found) {}

  bool wanted() const { return found_ != nullptr; }

  // The line about to be taken by `rule`, the line numbered `line`; called
  // before the rule's effect.
  template <typename LineNumber>
  void BeforeRule(Rule rule, const LineNumber& line) {
    switch (rule) {
      case Rule::kTitle:
        if (listing_.ItemHasText())
          Add({.line = line(),
               .kind = FindingKind::kTitleInQuestion,
               .other_line = question_begun_at_});
        question_begun_at_ = 0;
        break;
      case Rule::kQuestionBoundary: question_begun_at_ = 0; break;
      case Rule::kQuestionLine:
        if (question_begun_at_ == 0) question_begun_at_ = line();
        break;
      case Rule::kNone: break;
    }
  }

  // The first line of the input, or its first piece.
  void FirstLine(std::string_view bytes) {
    if (bytes.find('\n') != std::string_view::npos)
      Add({.line = 1, .kind = FindingKind::kLfLineEnds});
  }

  void AtEnd(const LineReader& reader, std::uint64_t line_ends) {
    if (listing_.ItemHasText())
      Add({.line = question_begun_at_, .kind = FindingKind::kUnclosedQuestion});
    if (reader.text_after_ctrl_z())
      Add({.line = line_ends + 1, .kind = FindingKind::kCtrlZ});
    const std::string_view first = reader.first_bytes();
    if (first == "\xFF\xFE" || first == "\xFE\xFF" ||
        (first.size() == 2 && (first[0] == '\0') != (first[1] == '\0')))
      Add({.line = 1, .kind = FindingKind::kUtf16});
    std::stable_sort(
        found_->begin(), found_->end(), [](const Finding& a, const Finding& b) {
          return a.line != b.line ? a.line < b.line : a.kind < b.kind;
        });
  }

 private:
  void Add(Finding finding) { found_->push_back(std::move(finding)); }

  const ListingWriter& listing_;
  std::vector<Finding>* found_;
  std::uint64_t question_begun_at_ = 0;  // 0: no question line since
};

// Hands the lines of each run to the rules: the lines that hold a marker
// (a line without one falls under no rule), and a line longer than the
// buffer once its last piece has come.
class RunsToRules {
 public:
  RunsToRules(ListingWriter& listing, std::vector<Finding>* findings)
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
    line_ends_ += ForEachMarkedLine(
        run, [this](std::string_view line, const Markers& found,
                    LinesBefore before) {
          if (findings_.wanted())
            findings_.BeforeRule(RuleFor(found),
                                 [&] { return line_ends_ + before() + 1; });
          rules_.TakeLine(found, WholeLine(line));
        });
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
      findings_.BeforeRule(RuleFor(long_line_.found()),
                           [&] { return line_ends_ + 1; });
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
                  std::size_t buffer_size, std::vector<Finding>* findings) {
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
                     FileSystem& files, std::vector<Finding>* findings) {
  std::unique_ptr<InputFile> input = files.OpenInput(path);
  std::unique_ptr<OutputFile> output = files.CreateOutput(listing_path, *input);
  WriteListing(*input, *output, kDefaultBufferSize, findings);
  output->Close();
  input->Close();
}

std::string ConvertTestFile(const std::string& path) {
  return ConvertTestFile(path, RealFileSystem());
}
