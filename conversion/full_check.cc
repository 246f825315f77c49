#include "full_check.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "file_system.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';

char Lower(char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

// Bit i for each marker of the table that `text` holds.
std::uint32_t MarkersIn(std::string_view text) {
  std::uint32_t found = 0;
  for (std::size_t i = 0; i < kMarkers.size(); ++i) {
    if (text.find(kMarkers[i].bytes) != std::string_view::npos)
      found |= std::uint32_t{1} << i;
  }
  return found;
}

std::uint32_t MarkersInAnyCase(std::string_view text) {
  const std::string lower = LowerCase(text);
  std::uint32_t found = 0;
  for (std::size_t i = 0; i < kMarkers.size(); ++i) {
    if (lower.find(LowerCase(kMarkers[i].bytes)) != std::string::npos)
      found |= std::uint32_t{1} << i;
  }
  return found;
}

const Marker* FirstOf(std::uint32_t rows) {
  return rows == 0 ? nullptr : &kMarkers[std::countr_zero(rows)];
}

// The markers of `rows` whose rule is not `rule`.
std::uint32_t OtherRules(std::uint32_t rows, Rule rule) {
  std::uint32_t other = 0;
  for (std::size_t i = 0; i < kMarkers.size(); ++i) {
    if (kMarkers[i].rule != rule) other |= rows & (std::uint32_t{1} << i);
  }
  return other;
}

// What a line starts with when its rule's copy begins just past the
// marker: the marker, then "=" up to where the copy starts.
bool LeadsWith(std::string_view head, const Marker& marker) {
  if (!head.starts_with(marker.bytes)) return false;
  const std::size_t gap = marker.text_start - marker.bytes.size();
  return head.substr(marker.bytes.size(), gap) == std::string(gap, '=');
}

}  // namespace

// A line as the check has read it, for the rules: whether it has text
// where each rule's copy starts.
struct FullCheck::CheckedLine {
  const LineFacts& facts;
  void AddTitleTo(TextPresence& item) const { item.Add(facts.title_text); }
  void AddQuestionLineTo(TextPresence& item) const {
    item.Add(facts.question_text);
  }
};

void FullCheck::Add(std::string_view bytes) {
  NoteFirstBytes(bytes);
  if (ctrl_z_line_ != 0) return AfterCtrlZ(bytes);
  if (lf_may_follow_ && !bytes.empty() && bytes[0] == kLineFeed)
    bytes.remove_prefix(1);
  lf_may_follow_ = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\x1A");
    AddToLine(bytes.substr(0, end));
    if (end == std::string_view::npos) return;
    if (bytes[end] == kCtrlZ) {
      ctrl_z_line_ = line_number_;
      return AfterCtrlZ(bytes.substr(end + 1));
    }
    EndLine();
    bytes.remove_prefix(end + 1);
    if (bytes.empty()) {
      lf_may_follow_ = true;
    } else if (bytes[0] == kLineFeed) {
      bytes.remove_prefix(1);
    }
  }
}

void FullCheck::Finish() {
  finishing_ = true;  // all that is left is told at once, in order
  if (!encoding_known_) KnowEncoding();
  if (line_.size != 0) EndLine();  // the last line, with no line end
  std::vector<Finding> found;
  question_findings_.found = &found;
  rules_.Finish(line_number_);
  if (text_after_ctrl_z_)
    found.push_back(FindingOn(ctrl_z_line_, FindingKind::kCtrlZ));
  Tell(std::move(found));
  Flush();
}

void FullCheck::AddToLine(std::string_view piece) {
  if (piece.empty()) return;
  LineFacts& line = line_;
  if (line.head.size() < kExcerptSize)
    line.head.append(piece.substr(0, kExcerptSize - line.head.size()));
  // A marker may be split between pieces: looked for across the join.
  const std::string joined = line.tail + std::string(piece);
  line.markers |= MarkersIn(joined);
  line.other_case |= MarkersInAnyCase(joined);
  line.tail = joined.substr(
      joined.size() - std::min<std::size_t>(joined.size(), kLongestMarker - 1));
  line.has_lf |= piece.find(kLineFeed) != std::string_view::npos;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == ' ') continue;
    const std::uint64_t at = line.size + i;
    line.title_text |= at >= kTitleTextStart;
    line.question_text |= at >= kQuestionLineTextStart;
  }
  line.size += piece.size();
}

void FullCheck::AfterCtrlZ(std::string_view rest) {
  text_after_ctrl_z_ |=
      rest.find_first_not_of("\r\n\x1A") != std::string_view::npos;
}

void FullCheck::EndLine() {
  std::vector<Finding> found;
  FindInLine(&found);
  Tell(std::move(found));
  if (!HoldsFindings()) Flush();
  line_ = LineFacts();
  ++line_number_;
}

// The findings of the line just read, and what its rule does to the
// question being gathered.
void FullCheck::FindInLine(std::vector<Finding>* found) {
  const LineFacts& line = line_;
  // A line holding LFs is many lines to its author: what its markers do
  // there follows from that one cause, and is told once for the file.
  if (line.has_lf && !lf_told_) {
    found->push_back(At(FindingKind::kLfLineEnds));
    lf_told_ = true;
  }
  auto on_line = [&](FindingKind kind, const Marker* marker) {
    if (!line.has_lf) found->push_back(At(kind, marker));
  };
  const Marker* first = FirstOf(line.markers);
  const Rule rule = first ? first->rule : Rule::kNone;
  if (const Marker* other = FirstOf(OtherRules(line.markers, rule));
      other && (rule == Rule::kTitle || other->rule == Rule::kQuestionLine))
    on_line(FindingKind::kTwoMarkers, other);
  if (rule == Rule::kTitle || rule == Rule::kQuestionLine) {
    if (!LeadsWith(Unmarked(line.head), *first))
      on_line(FindingKind::kMarkerNotAtStart, first);
  } else if (rule == Rule::kNone && line.other_case != 0) {
    on_line(FindingKind::kMarkerCase, FirstOf(line.other_case));
  }
  question_findings_.found = found;
  rules_.TakeLine(rule, CheckedLine{line}, [&] { return line_number_; });
}

void FullCheck::QuestionFindings::EmptyTitle(std::uint64_t /*at*/) {
  found->push_back(
      check.At(FindingKind::kEmptyItem, FirstOf(check.line_.markers)));
}

void FullCheck::QuestionFindings::QuestionDropped(std::uint64_t /*at*/,
                                                  QuestionDrop why,
                                                  std::uint64_t begun_at,
                                                  bool had_text) {
  if (why != QuestionDrop::kNoText && !had_text) return;
  ++counts.questions_left_out;
  if (why == QuestionDrop::kNoText) {
    found->push_back(check.At(FindingKind::kEmptyItem));
  } else if (why == QuestionDrop::kTitleCameFirst) {
    Finding dropped = check.At(FindingKind::kTitleInQuestion);
    dropped.other_line = begun_at;
    found->push_back(dropped);
  } else {
    found->push_back(FindingOn(begun_at, FindingKind::kUnclosedQuestion));
  }
}

Finding FullCheck::At(FindingKind kind, const Marker* marker) const {
  Finding finding = FindingOn(line_number_, kind);
  finding.excerpt = line_.head;
  finding.line_cut = line_.size > line_.head.size();
  finding.marker = marker;
  return finding;
}

// On line 1, a UTF-8 byte-order mark is what keeps a marker from the
// start: it is told of as utf-8-bom, once.
std::string_view FullCheck::Unmarked(std::string_view head) const {
  if (line_number_ == 1 && head.starts_with(kUtf8ByteOrderMark))
    head.remove_prefix(kUtf8ByteOrderMark.size());
  return head;
}

void FullCheck::NoteFirstBytes(std::string_view bytes) {
  if (encoding_known_) return;
  first_bytes_.append(bytes.substr(0, kEncodingBytes - first_bytes_.size()));
  if (first_bytes_.size() == kEncodingBytes) KnowEncoding();
}

void FullCheck::KnowEncoding() {
  encoding_known_ = true;
  const std::optional<FindingKind> encoding = EncodingOf(first_bytes_);
  if (!encoding) return;
  told_alone_ = TellsAlone(*encoding);
  if (told_alone_) held_.clear();
  held_.push_back(FindingOn(1, *encoding));
}

void FullCheck::Tell(std::vector<Finding> found) {
  if (told_alone_) return;
  std::sort(found.begin(), found.end(), ToldBefore);
  for (Finding& finding : found) {
    if (HoldsFindings() || !held_.empty()) {
      held_.push_back(std::move(finding));
    } else {
      found_(finding);
    }
  }
}

void FullCheck::Flush() {
  std::stable_sort(held_.begin(), held_.end(), ToldBefore);
  for (const Finding& finding : held_) found_(finding);
  held_.clear();
}

void CheckTestFile(InputFile& test_file, const FindingSink& found,
                   std::size_t buffer_size) {
  FullCheck check(found);
  const std::unique_ptr<char[]> buffer(new char[buffer_size]);
  while (const std::size_t got = test_file.Read(buffer.get(), buffer_size))
    check.Add(std::string_view(buffer.get(), got));
  check.Finish();
}
