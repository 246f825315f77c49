// The findings a conversion makes on its way, as an observer of the rule
// machine (rules.h): those that cost it nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "findings.h"
#include "line_reader.h"
#include "marked_line_walk.h"
#include "rules.h"

// Where a line is, as the conversion knows it at next to no cost: where it
// starts in the run being walked, with how far the walk had counted the
// run's line ends when it took the line; or, once the run's bytes are
// gone, its number (line is null then).
struct RunPlace {
  const char* line = nullptr;
  WalkCount walked;
  std::uint64_t number = 0;  // when line is null
};

// The findings that cost a conversion nothing to make on its way, from the
// rules' events: a question never closed, a title that drops one, and what
// the first bytes and the end of the input tell.
//
// A line's number is worked out only when a finding wants it, from its
// RunPlace: the line ends the walk had counted, less those between the
// line and where the count had got to, at most a segment on.
class ConversionFindings : public RuleEvents<RunPlace> {
 public:
  explicit ConversionFindings(FindingLog* log) : log_(log) {}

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
  RunPlace At(const char* line) const { return {line, walked_}; }

  // `place` as it stays valid once the run's bytes go: its number.
  RunPlace Settled(const RunPlace& place) const {
    if (place.line == nullptr) return place;
    RunPlace settled;
    settled.number = NumberOf(place);
    return settled;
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
    if (encoding && EncodingIsToldAlone(*encoding)) {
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
