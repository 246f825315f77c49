#include "full_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_scan.h"
#include "file_system.h"
#include "marker_scan.h"
#include "markers.h"
#include "rules.h"
#include "test_file_reader.h"

namespace {

constexpr char kLineFeed = '\n';

const Marker* FirstOf(const MarkerSet& rows) {
  return rows.any() ? &kMarkerTable[std::countr_zero(rows.bits)] : nullptr;
}

// The rows of kMarkerTable whose rule is not `rule`, a mask for each rule.
constexpr auto kOtherRulesRows = [] {
  std::array<std::uint32_t, static_cast<std::size_t>(Rule::kQuestionLine) + 1>
      rows{};
  for (std::size_t rule = 0; rule < rows.size(); ++rule) {
    for (std::size_t i = 0; i < kMarkerTable.size(); ++i) {
      if (kMarkerTable[i].rule != static_cast<Rule>(rule))
        rows[rule] |= 1u << i;
    }
  }
  return rows;
}();

// The markers of `rows` whose rule is not `rule`.
MarkerSet OtherRules(const MarkerSet& rows, Rule rule) {
  return {rows.bits & kOtherRulesRows[static_cast<std::size_t>(rule)]};
}

// What a line starts with when the copy of row kRow's rule begins just
// past its marker: the marker, then "=" up to where the copy starts.
template <std::size_t kRow>
constexpr auto kLeadOf = [] {
  constexpr Marker kMarker = kMarkerTable[kRow];
  static_assert(kMarker.text_start >= kMarker.bytes.size());
  std::array<char, kMarker.text_start> lead{};
  for (std::size_t at = 0; at < lead.size(); ++at)
    lead[at] = at < kMarker.bytes.size() ? kMarker.bytes[at] : '=';
  return lead;
}();

// Whether `head` leads with row kRow's marker (see kLeadOf), compared as
// words of a known size, not by a call.
template <std::size_t kRow>
bool LeadsWithRow(std::string_view head) {
  if constexpr (kMarkerTable[kRow].text_start == kCopiesNothing) {
    return false;
  } else {
    constexpr auto& kLead = kLeadOf<kRow>;
    return head.size() >= kLead.size() &&
           std::memcmp(head.data(), kLead.data(), kLead.size()) == 0;
  }
}

template <std::size_t... kRow>
bool LeadsWithRowOf(std::size_t row, std::string_view head,
                    std::index_sequence<kRow...>) {
  return ((row == kRow && LeadsWithRow<kRow>(head)) || ...);
}

// Whether `head` starts with `marker` and then "=" up to where its rule's
// copy begins: what a line of a rule that copies starts with.
bool LeadsWith(std::string_view head, const Marker& marker) {
  return LeadsWithRowOf(&marker - kMarkerTable.data(), head,
                        std::make_index_sequence<kMarkerTable.size()>());
}

// What the check looks at in a line, whole or gathered from its pieces.
struct LineFacts {
  std::string_view head;  // the first kExcerptSize bytes
  std::uint64_t size = 0;
  MarkerSet markers;
  MarkerSet other_case;  // in any letter case; asked only of lines of no rule
  bool has_lf = false;
};

// A whole line for TakeLine with a TextPresence: whether it has text from
// where its rule's copy starts, asked of that rule alone.
struct WholeLineText {
  std::string_view line;

  void AddTitleTo(TextPresence& item) const {
    item.Add(HasTextFrom(kTitleTextStart));
  }
  void AddQuestionLineTo(TextPresence& item) const {
    item.Add(HasTextFrom(kQuestionLineTextStart));
  }
  bool HasTextFrom(std::size_t from) const {
    return line.size() > from && HasText(line.substr(from));
  }
};

// What the check keeps of a line longer than the buffer.
class LongLineFacts {
 public:
  void Add(std::string_view piece) {
    if (head_.size() < kExcerptSize)
      head_.append(piece.substr(0, kExcerptSize - head_.size()));
    other_case_.Add(piece);
    has_lf_ = has_lf_ || piece.find(kLineFeed) != std::string_view::npos;
    text_.Add(piece);
  }
  void Clear() { *this = LongLineFacts(); }

  LineFacts Facts(const MarkerSet& found) const {
    return {head_, text_.size(), found, other_case_.found(), has_lf_};
  }
  const TextAtCopyStarts& text() const { return text_; }

 private:
  std::string head_;
  PieceMarkers<NoteMarkersInAnyCase> other_case_;
  bool has_lf_ = false;
  TextAtCopyStarts text_;
};

}  // namespace

// The check, as the reader's client: every line, each told to the rules.
struct FullCheck::Parts {
  static constexpr WalkedLines kLines = WalkedLines::kChecked;
  using LongLine = LongLineFacts;

  // Fed its bytes.
  Parts(FindingSink found, std::size_t buffer_size)
      : found_(std::move(found)), reader(*this, buffer_size) {}
  // Reading `input`.
  Parts(FindingSink found, InputFile& input, std::size_t buffer_size)
      : found_(std::move(found)), reader(*this, input, buffer_size, true) {}

  bool WantsFirstLine() const { return false; }
  void FirstLine(std::string_view /*bytes*/) {}
  WalkCount* walked() { return &walked_; }
  void StartRun(std::string_view /*run*/, std::uint64_t line_ends,
                std::uint64_t /*offset*/) {
    if (!encoding_known_ &&
        reader.lines().first_bytes().size() >= kEncodingBytes)
      KnowEncoding();
    line_ends_before_run_ = line_ends;
  }
  void EndRun() {}

  // The lines that hold a marker, an LF, or what could be a marker in other
  // letters: the walk passes over the others, which hold no finding and
  // fall under no rule.
  void Line(std::string_view line, const MarkerSet& found,
            std::uint64_t line_ends, bool has_lf) {
    line_number_ = line_ends_before_run_ + line_ends + 1;
    LineFacts facts;
    facts.head = line.substr(0, kExcerptSize);
    facts.size = line.size();
    facts.markers = found;
    facts.has_lf = has_lf;
    if (!found.any() && !facts.has_lf)
      NoteMarkersInAnyCase(line, &facts.other_case);
    EndLine(facts, WholeLineText{line});
  }
  void LongLineEnds(LongLineFacts& line, const MarkerSet& found) {
    line_number_ = line_ends_before_run_ + 1;
    EndLine(line.Facts(found), line.text());
  }

  void Finish();

 private:
  // The findings of the line just read, and what its rule does to the
  // question being gathered; `text` is the line for the rules.
  template <typename Text>
  void EndLine(const LineFacts& line, const Text& text) {
    line_ = &line;
    const Rule rule = RuleFor(line.markers);
    FindInLine(line, rule);
    rules_.TakeLine(rule, text, [this] { return line_number_; });
    line_ = nullptr;
    if (!line_findings_.empty()) Tell(line_findings_);
    if (!held_.empty() && !WaitsToTell()) Flush();
    ++line_number_;
  }
  // The findings of `line`, whose rule is `rule`, but for what the rule
  // does: most lines hold one marker, at their start, and no LF, and have
  // none.
  void FindInLine(const LineFacts& line, Rule rule) {
    // A line holding LFs is many lines to its author: what its markers do
    // there follows from that one cause, and is told once for the file.
    if (line.has_lf) {
      if (!lf_told_) Add(FindingKind::kLfLineEnds);
      lf_told_ = true;
      return;
    }
    const Marker* first = FirstOf(line.markers);
    // The other markers' rules all come after the first's: each is passed
    // over.
    if (const Marker* other = FirstOf(OtherRules(line.markers, rule)))
      Add(FindingKind::kTwoMarkers, other);
    if (CopyStartOf(rule) != kCopiesNothing) {
      if (!LeadsWith(Unmarked(line.head), *first))
        Add(FindingKind::kMarkerNotAtStart, first);
    } else if (rule == Rule::kNone && line.other_case.any()) {
      Add(FindingKind::kMarkerCase, FirstOf(line.other_case));
    }
  }
  // A new finding of `kind` on the line being taken, with its excerpt if
  // it quotes the line, or at the end on none.
  Finding& Add(FindingKind kind, const Marker* marker = nullptr);
  // On line 1, a UTF-8 byte-order mark is what keeps a marker from the
  // start: it is told of as utf-8-bom, once.
  std::string_view Unmarked(std::string_view head) const {
    if (line_number_ == 1 && head.starts_with(kUtf8ByteOrderMark))
      head.remove_prefix(kUtf8ByteOrderMark.size());
    return head;
  }
  void KnowEncoding();

  // Tells or holds the findings `found`, and empties it.
  void Tell(std::vector<Finding>& found);
  // Whether findings wait to be told in line order: while a question is
  // open (what the rules do with it may come before what is found on its
  // lines), while the encoding is not known (it may be told alone), and
  // at the end, or once a Ctrl-Z has ended the input (text after it is
  // told on its line).
  bool WaitsToTell() const {
    return finishing_ || rules_.open() || !encoding_known_ ||
           reader.lines().ctrl_z_offset() != LineReader::kNoCtrlZ;
  }
  void Flush();

  FindingSink found_;
  // QuotesLine of each kind, asked once.
  const std::array<bool, kFindingKinds.size()> quotes_line_ = [] {
    std::array<bool, kFindingKinds.size()> quotes{};
    for (const FindingKind kind : kFindingKinds)
      quotes[static_cast<std::size_t>(kind)] = QuotesLine(kind);
    return quotes;
  }();
  const LineFacts* line_ = nullptr;  // the line being taken
  std::uint64_t line_number_ = 1;
  bool lf_told_ = false;
  bool encoding_known_ = false;
  bool told_encoding_alone_ = false;  // the encoding's finding, no other
  // The findings of what the rules do with a question, from their events,
  // about lines known by their numbers.
  struct QuestionFindings : RuleEvents<std::uint64_t> {
    Parts& check;
    ListingCounts counts;

    void TitleWritten(std::uint64_t /*at*/) { ++counts.titles; }
    void QuestionWritten(std::uint64_t /*at*/, std::uint64_t /*number*/,
                         std::uint64_t /*begun_at*/) {
      ++counts.questions;
    }
    void EmptyTitle(std::uint64_t at);
    void QuestionDropped(std::uint64_t at, QuestionDrop why,
                         std::uint64_t begun_at, bool had_text);
  };
  TextPresence text_;
  QuestionFindings question_findings_{{}, *this, {}};
  RuleMachine<TextPresence, QuestionFindings, std::uint64_t> rules_{
      text_, question_findings_};
  // Findings held back while one at an earlier line may yet come: a
  // question never closed is told at the line it began on.
  std::vector<Finding> held_;
  bool finishing_ = false;
  WalkCount walked_;
  std::uint64_t line_ends_before_run_ = 0;
  std::vector<Finding> line_findings_;  // of the line being taken, or the end

 public:
  TestFileReader<Parts> reader;
  const ListingCounts& counts() const { return question_findings_.counts; }
};

void FullCheck::Parts::Finish() {
  finishing_ = true;  // all that is left is told at once, in order
  if (!encoding_known_) KnowEncoding();
  reader.lines().FeedEnd();
  while (reader.Step()) {
  }
  rules_.Finish(line_number_);
  // The input ended at a Ctrl-Z on the line after the line ends passed.
  if (reader.lines().text_after_ctrl_z())
    line_findings_.push_back(
        FindingOn(reader.line_ends() + 1, FindingKind::kCtrlZ));
  Tell(line_findings_);
  Flush();
}

Finding& FullCheck::Parts::Add(FindingKind kind, const Marker* marker) {
  Finding& finding = line_findings_.emplace_back();
  finding.line = line_number_;
  finding.kind = kind;
  if (line_ != nullptr && quotes_line_[static_cast<std::size_t>(kind)]) {
    finding.excerpt = line_->head;
    finding.line_cut = line_->size > line_->head.size();
  }
  finding.marker = marker;
  return finding;
}

void FullCheck::Parts::QuestionFindings::EmptyTitle(std::uint64_t /*at*/) {
  check.Add(FindingKind::kEmptyItem, FirstOf(check.line_->markers));
}

void FullCheck::Parts::QuestionFindings::QuestionDropped(std::uint64_t /*at*/,
                                                         QuestionDrop why,
                                                         std::uint64_t begun_at,
                                                         bool had_text) {
  if (why != QuestionDrop::kOnlySpaces && !had_text) return;
  ++counts.questions_left_out;
  if (why == QuestionDrop::kOnlySpaces) {
    check.Add(FindingKind::kEmptyItem);
  } else if (why == QuestionDrop::kTitleCameFirst) {
    check.Add(FindingKind::kTitleInQuestion).other_line = begun_at;
  } else {
    check.line_findings_.push_back(
        FindingOn(begun_at, FindingKind::kUnclosedQuestion));
  }
}

void FullCheck::Parts::KnowEncoding() {
  encoding_known_ = true;
  static_assert(LineReader::kFirstBytes >= kEncodingBytes);
  const std::optional<FindingKind> encoding =
      EncodingOf(reader.lines().first_bytes().substr(0, kEncodingBytes));
  if (!encoding) return;
  told_encoding_alone_ = EncodingIsToldAlone(*encoding);
  if (told_encoding_alone_) held_.clear();
  held_.push_back(FindingOn(1, *encoding));
}

void FullCheck::Parts::Tell(std::vector<Finding>& found) {
  if (told_encoding_alone_) return found.clear();
  if (found.size() > 1) std::sort(found.begin(), found.end(), IsToldBefore);
  for (Finding& finding : found) {
    if (WaitsToTell() || !held_.empty()) {
      held_.push_back(std::move(finding));
    } else {
      found_(finding);
    }
  }
  found.clear();
}

void FullCheck::Parts::Flush() {
  std::stable_sort(held_.begin(), held_.end(), IsToldBefore);
  for (const Finding& finding : held_) found_(finding);
  held_.clear();
}

FullCheck::FullCheck(FindingSink found, std::size_t buffer_size)
    : parts_(std::make_unique<Parts>(std::move(found), buffer_size)) {}
FullCheck::~FullCheck() = default;
FullCheck::FullCheck(FullCheck&&) noexcept = default;
FullCheck& FullCheck::operator=(FullCheck&&) noexcept = default;

void FullCheck::Add(std::string_view bytes) {
  parts_->reader.lines().Feed(bytes);
  while (parts_->reader.Step()) {
  }
}

void FullCheck::Finish() { parts_->Finish(); }

const ListingCounts& FullCheck::counts() const { return parts_->counts(); }

void CheckTestFile(InputFile& test_file, const FindingSink& found,
                   std::size_t buffer_size) {
  FullCheck::Parts check(found, test_file, buffer_size);
  while (check.reader.Step()) {
  }
  check.Finish();
}
