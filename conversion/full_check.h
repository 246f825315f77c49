// Every finding of findings.h in a test file, for `tst2txt --check`, which
// writes no listing: the lines are taken one by one, each whole, as plainly
// as the rules read them, with none of the conversion's shortcuts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buffer_cache.h"
#include "findings.h"
#include "rules.h"

class InputFile;

// What the rules write of a test file and what they leave out, over the
// whole file: the listing's titles and numbered questions, and the
// questions that a finding says are not in it (never closed, dropped by a
// title, or of no text).
struct ListingCounts {
  std::uint64_t titles = 0;
  std::uint64_t questions = 0;
  std::uint64_t questions_left_out = 0;
};

// Fed the test file's bytes in pieces of any size, then Finish(): tells
// `found` each finding, in line order, and on one line in FindingKind's.
class FullCheck {
 public:
  explicit FullCheck(FindingSink found) : found_(std::move(found)) {}

  void Add(std::string_view bytes);
  void Finish();
  // So far, and for the whole file once Finish() has run.
  const ListingCounts& counts() const { return question_findings_.counts; }

 private:
  // What matters of the line being read, which may come in pieces and be
  // of any length: its first bytes, the markers in it, and where its text
  // is.
  struct LineFacts {
    std::string head;  // the first kExcerptSize bytes
    std::string tail;  // the last bytes, a marker's length but one
    std::uint64_t size = 0;
    std::uint32_t markers = 0;     // bit i: kMarkers[i], as it is
    std::uint32_t other_case = 0;  // bit i: kMarkers[i], any case
    bool has_lf = false;
    bool title_text = false;     // a non-space where a title starts
    bool question_text = false;  // ... where a question line's does
  };

  struct CheckedLine;

  void AddToLine(std::string_view piece);
  void AfterCtrlZ(std::string_view rest);
  void EndLine();
  void FindInLine(std::vector<Finding>* found);
  Finding At(FindingKind kind, const Marker* marker = nullptr) const;
  std::string_view Unmarked(std::string_view head) const;
  void NoteFirstBytes(std::string_view bytes);
  void KnowEncoding();
  void Tell(std::vector<Finding> found);
  // Whether findings wait to be told in line order: while a question is
  // open (what the rules do with it may come before what is found on its
  // lines), while the encoding is not known (it may be told alone), and
  // at the end.
  bool HoldsFindings() const {
    return finishing_ || rules_.open() || !encoding_known_;
  }
  void Flush();

  FindingSink found_;
  LineFacts line_;
  std::uint64_t line_number_ = 1;
  bool lf_may_follow_ = false;  // the last byte was a CR
  bool lf_told_ = false;
  std::string first_bytes_;      // of the file, up to kEncodingBytes
  bool encoding_known_ = false;  // from first_bytes_, once all are read
  bool told_alone_ = false;      // the encoding's finding, and no other
  // The findings of what the rules do with a question, from their events,
  // about lines known by their numbers; into `found` while a line is
  // taken.
  struct QuestionFindings : RuleEvents<std::uint64_t> {
    FullCheck& check;
    std::vector<Finding>* found = nullptr;
    ListingCounts counts;

    void Title(std::uint64_t /*at*/) { ++counts.titles; }
    void QuestionWritten(std::uint64_t /*at*/, std::uint64_t /*number*/) {
      ++counts.questions;
    }
    void EmptyTitle(std::uint64_t at);
    void QuestionDropped(std::uint64_t at, QuestionDrop why,
                         std::uint64_t begun_at, bool had_text);
  };
  TextPresence text_;
  QuestionFindings question_findings_{{}, *this, nullptr, {}};
  RuleMachine<TextPresence, QuestionFindings, std::uint64_t> rules_{
      text_, question_findings_};
  // The input ended at a Ctrl-Z on line ctrl_z_line_; whether anything
  // but line ends and Ctrl-Zs follows it.
  std::uint64_t ctrl_z_line_ = 0;
  bool text_after_ctrl_z_ = false;
  // Findings held back while one at an earlier line may yet come: a
  // question never closed is told at the line it began on.
  std::vector<Finding> held_;
  bool finishing_ = false;
};

// Reads all of `test_file` and tells its findings. Throws EInOutError when
// a read fails.
void CheckTestFile(InputFile& test_file, const FindingSink& found,
                   std::size_t buffer_size = kDefaultBufferSize);
