#include "line_marks.h"

#include <algorithm>
#include <cstddef>

#include "markers.h"

namespace {

constexpr char kCtrlZ = '\x1A';

bool Holds(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

LineRule RuleOf(std::string_view line) {
  Markers found;
  for (std::size_t row = 0; row < kMarkers.size(); ++row) {
    if (Holds(line, kMarkers[row].bytes)) found.bits |= std::uint32_t{1} << row;
  }
  switch (RuleFor(found)) {
    case Rule::kTitle: return LineRule::kTitle;
    case Rule::kQuestionBoundary: return LineRule::kQuestionBoundary;
    case Rule::kQuestionLine: return LineRule::kQuestionLine;
    case Rule::kNone: break;
  }
  return LineRule::kIgnored;
}

std::size_t TextStartOf(LineRule rule) {
  switch (rule) {
    case LineRule::kTitle: return kTitleTextStart;
    case LineRule::kQuestionLine: return kQuestionLineTextStart;
    default: return std::string_view::npos;
  }
}

bool HasText(std::string_view text) {
  return text.find_first_not_of(' ') != std::string_view::npos;
}

// The question being gathered: the marks of its lines, settled when a
// boundary, a title or the end decides what became of it.
class OpenQuestion {
 public:
  void Add(std::size_t mark, bool has_text) {
    lines_.push_back(mark);
    has_text_ |= has_text;
  }
  bool has_text() const { return has_text_; }
  bool empty() const { return lines_.empty(); }
  void Settle(std::vector<LineMark>& marks, std::uint32_t question,
              Dropped dropped) {
    for (std::size_t mark : lines_) {
      marks[mark].question = question;
      marks[mark].dropped = dropped;
    }
    lines_.clear();
    has_text_ = false;
  }

 private:
  std::vector<std::size_t> lines_;
  bool has_text_ = false;
};

}  // namespace

LineMarks MarkLines(std::string_view bytes, bool whole_file) {
  LineMarks marks;
  const std::size_t ctrl_z = bytes.find(kCtrlZ);
  if (ctrl_z != std::string_view::npos) {
    bytes = bytes.substr(0, ctrl_z);
    whole_file = true;  // nothing after it counts
  }
  OpenQuestion open;
  std::uint32_t questions = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\r', at);
    if (end == std::string_view::npos) {
      if (!whole_file) break;  // the line goes on past the bytes given
      end = bytes.size();
    }
    const std::string_view line = bytes.substr(at, end - at);
    const LineRule rule = RuleOf(line);
    const std::size_t from = std::min(TextStartOf(rule), line.size());
    LineMark mark{static_cast<std::uint32_t>(at),
                  static_cast<std::uint32_t>(line.size()),
                  static_cast<std::uint32_t>(from),
                  0,
                  rule,
                  Dropped::kNo};
    switch (rule) {
      case LineRule::kTitle:
        open.Settle(marks.lines, 0, Dropped::kTitleCameFirst);
        if (!HasText(line.substr(from))) mark.dropped = Dropped::kNoText;
        break;
      case LineRule::kQuestionBoundary:
        if (open.has_text()) {
          mark.question = ++questions;
          open.Settle(marks.lines, questions, Dropped::kNo);
        } else {
          // Lines of nothing but spaces are dropped; with none at all, the
          // line only starts the first question, as usual.
          if (!open.empty()) mark.dropped = Dropped::kNoText;
          open.Settle(marks.lines, 0, Dropped::kNoText);
        }
        break;
      case LineRule::kQuestionLine:
        open.Add(marks.lines.size(), HasText(line.substr(from)));
        break;
      case LineRule::kIgnored: break;
    }
    marks.lines.push_back(mark);
    at = end + 1;
    if (end < bytes.size() && at < bytes.size() && bytes[at] == '\n') ++at;
    marks.end = static_cast<std::uint32_t>(std::min(at, bytes.size()));
  }
  if (ctrl_z != std::string_view::npos) {
    marks.end = static_cast<std::uint32_t>(ctrl_z);
    // `at` is past the bytes when the last line ran up to the Ctrl-Z, and
    // at them when a line end came first (or there was no line at all).
    marks.ctrl_z_line = static_cast<std::uint32_t>(
        marks.lines.size() + (at == bytes.size() ? 1 : 0));
  }
  open.Settle(marks.lines, 0,
              whole_file ? Dropped::kNeverClosed : Dropped::kNotSeenYet);
  return marks;
}
