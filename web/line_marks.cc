#include "line_marks.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "markers.h"
#include "rules.h"

namespace {

constexpr char kCtrlZ = '\x1A';

bool Holds(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

Rule RuleOf(std::string_view line) {
  Markers found;
  for (std::size_t row = 0; row < kMarkers.size(); ++row) {
    if (Holds(line, kMarkers[row].bytes)) found.bits |= std::uint32_t{1} << row;
  }
  return RuleFor(found);
}

std::size_t TextStartOf(Rule rule) {
  switch (rule) {
    case Rule::kTitle: return kTitleTextStart;
    case Rule::kQuestionLine: return kQuestionLineTextStart;
    default: return std::string_view::npos;
  }
}

// A line as the page marks it, for the rules: whether it has text from
// where its rule's copy starts.
struct MarkedLine {
  std::string_view copied;
  void AddTitleTo(TextPresence& item) const { item.Add(HasText()); }
  void AddQuestionLineTo(TextPresence& item) const { item.Add(HasText()); }
  bool HasText() const {
    return copied.find_first_not_of(' ') != std::string_view::npos;
  }
};

// The marks of what the rules did, from their events, about lines known
// by the index of their mark. The marks of the open question's lines are
// settled when a boundary, a title or the end decides what became of it.
class PageMarks : public RuleEvents<std::size_t> {
 public:
  PageMarks(std::vector<LineMark>& marks, bool whole_file)
      : marks_(marks), whole_file_(whole_file) {}

  void EmptyTitle(std::size_t at) { marks_[at].dropped = Dropped::kNoText; }
  void QuestionLine(std::size_t at) { open_lines_.push_back(at); }
  void QuestionWritten(std::size_t at, std::uint64_t number) {
    marks_[at].question = static_cast<std::uint32_t>(number);
    Settle(marks_[at].question, Dropped::kNo);
  }
  void QuestionDropped(std::size_t at, QuestionDrop why,
                       std::size_t /*begun_at*/, bool /*had_text*/) {
    switch (why) {
      case QuestionDrop::kNoText:
        marks_[at].dropped = Dropped::kNoText;
        return Settle(0, Dropped::kNoText);
      case QuestionDrop::kTitleCameFirst:
        return Settle(0, Dropped::kTitleCameFirst);
      case QuestionDrop::kNeverClosed:
        return Settle(
            0, whole_file_ ? Dropped::kNeverClosed : Dropped::kNotSeenYet);
    }
  }

 private:
  void Settle(std::uint32_t question, Dropped dropped) {
    for (std::size_t mark : open_lines_) {
      marks_[mark].question = question;
      marks_[mark].dropped = dropped;
    }
    open_lines_.clear();
  }

  std::vector<LineMark>& marks_;
  bool whole_file_;
  std::vector<std::size_t> open_lines_;
};

}  // namespace

namespace {

// The names the page knows the values by; "" past the last value. A value
// added to either enum is named here (the switch warns until it is) and
// then goes to the page with the others.
const char* PageName(Rule rule) {
  switch (rule) {
    case Rule::kNone: return "none";
    case Rule::kTitle: return "title";
    case Rule::kQuestionBoundary: return "boundary";
    case Rule::kQuestionLine: return "questionLine";
  }
  return "";
}

const char* PageName(Dropped dropped) {
  switch (dropped) {
    case Dropped::kNo: return "no";
    case Dropped::kNoText: return "noText";
    case Dropped::kTitleCameFirst: return "titleCameFirst";
    case Dropped::kNeverClosed: return "neverClosed";
    case Dropped::kNotSeenYet: return "notSeenYet";
  }
  return "";
}

// The names of all the values of `Enum`, in their order, as a JSON array.
template <typename Enum>
std::string NamesJson() {
  std::string json = "[";
  for (std::uint32_t value = 0; *PageName(static_cast<Enum>(value)); ++value) {
    if (value != 0) json += ',';
    json += "\"" + std::string(PageName(static_cast<Enum>(value))) + "\"";
  }
  return json + "]";
}

std::string FieldJson(const char* name, std::size_t offset) {
  return "\"" + std::string(name) +
         "\":" + std::to_string(offset / sizeof(std::uint32_t));
}

}  // namespace

std::string LineMarkLayoutJson() {
  return "{\"words\":" +
         std::to_string(sizeof(LineMark) / sizeof(std::uint32_t)) +
         ",\"fields\":{" + FieldJson("start", offsetof(LineMark, start)) + "," +
         FieldJson("size", offsetof(LineMark, size)) + "," +
         FieldJson("textFrom", offsetof(LineMark, text_from)) + "," +
         FieldJson("question", offsetof(LineMark, question)) + "," +
         FieldJson("rule", offsetof(LineMark, rule)) + "," +
         FieldJson("dropped", offsetof(LineMark, dropped)) +
         "},\"rules\":" + NamesJson<Rule>() +
         ",\"dropped\":" + NamesJson<Dropped>() + "}";
}

LineMarks MarkLines(std::string_view bytes, bool whole_file) {
  LineMarks marks;
  const std::size_t ctrl_z = bytes.find(kCtrlZ);
  if (ctrl_z != std::string_view::npos) {
    bytes = bytes.substr(0, ctrl_z);
    whole_file = true;  // nothing after it counts
  }
  TextPresence text;
  PageMarks events(marks.lines, whole_file);
  RuleMachine<TextPresence, PageMarks, std::size_t> rules(text, events);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\r', at);
    if (end == std::string_view::npos) {
      if (!whole_file) break;  // the line goes on past the bytes given
      end = bytes.size();
    }
    const std::string_view line = bytes.substr(at, end - at);
    const Rule rule = RuleOf(line);
    const std::size_t from = std::min(TextStartOf(rule), line.size());
    marks.lines.push_back({static_cast<std::uint32_t>(at),
                           static_cast<std::uint32_t>(line.size()),
                           static_cast<std::uint32_t>(from), 0, rule,
                           Dropped::kNo});
    const std::size_t index = marks.lines.size() - 1;
    rules.TakeLine(rule, MarkedLine{line.substr(from)},
                   [index] { return index; });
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
  rules.Finish(marks.lines.size());
  return marks;
}
