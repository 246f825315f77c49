#include "line_marks.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "buffer_cache.h"
#include "line_reader.h"
#include "markers.h"
#include "rules.h"
#include "test_file_reader.h"

namespace {

// The page's client of the reader, and the rules' observer: a mark for
// each line, and what the rules did with it. The marks of an open
// question's lines, which lie between its first line and the line (or
// end) that decides what became of it, are settled then.
class PageMarks : public RuleEvents<std::size_t> {
 public:
  static constexpr WalkedLines kLines = WalkedLines::kEvery;
  using LongLine = TextAtCopyStarts;

  explicit PageMarks(std::vector<LineMark>& marks) : marks_(marks) {}

  bool WantsFirstLine() const { return false; }
  void FirstLine(std::string_view /*bytes*/) {}
  WalkCount* walked() { return &walked_; }
  void StartRun(std::string_view run, std::uint64_t /*line_ends*/,
                std::uint64_t offset) {
    run_ = run.data();
    run_offset_ = offset;
  }
  void EndRun() {}

  void Line(std::string_view line, const MarkerSet& found) {
    TextAtCopyStarts text;
    text.Add(line);
    Mark(run_offset_ + static_cast<std::uint64_t>(line.data() - run_), found,
         text);
  }
  void LongLineEnds(const TextAtCopyStarts& text, const MarkerSet& found) {
    Mark(run_offset_, found, text);
  }

  void EmptyTitle(std::size_t at) {
    marks_[at].dropped = QuestionDrop::kOnlySpaces;
  }
  void QuestionWritten(std::size_t at, std::uint64_t number,
                       std::size_t begun_at) {
    marks_[at].question = static_cast<std::uint32_t>(number);
    Settle(begun_at, at, marks_[at].question, QuestionDrop::kNotDropped);
  }
  void QuestionDropped(std::size_t at, QuestionDrop why, std::size_t begun_at,
                       bool /*had_text*/) {
    if (why == QuestionDrop::kOnlySpaces) marks_[at].dropped = why;
    Settle(begun_at, at, 0, why);
  }

  RuleMachine<TextPresence, PageMarks, std::size_t>& rules() { return rules_; }

 private:
  void Mark(std::uint64_t start, const MarkerSet& found,
            const TextAtCopyStarts& text) {
    const Rule rule = RuleFor(found);
    const std::uint64_t from =
        std::min<std::uint64_t>(CopyStartOf(rule), text.size());
    marks_.push_back({static_cast<std::uint32_t>(start),
                      static_cast<std::uint32_t>(text.size()),
                      static_cast<std::uint32_t>(from), 0, rule,
                      QuestionDrop::kNotDropped});
    const std::size_t index = marks_.size() - 1;
    rules_.TakeLine(rule, text, [index] { return index; });
  }

  // The question lines of the marks [begun_at, end).
  void Settle(std::size_t begun_at, std::size_t end, std::uint32_t question,
              QuestionDrop dropped) {
    for (std::size_t mark = begun_at; mark < end; ++mark) {
      if (marks_[mark].rule != Rule::kQuestionLine) continue;
      marks_[mark].question = question;
      marks_[mark].dropped = dropped;
    }
  }

  std::vector<LineMark>& marks_;
  TextPresence text_;
  RuleMachine<TextPresence, PageMarks, std::size_t> rules_{text_, *this};
  WalkCount walked_;
  const char* run_ = nullptr;
  std::uint64_t run_offset_ = 0;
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

const char* PageName(QuestionDrop dropped) {
  switch (dropped) {
    case QuestionDrop::kNotDropped: return "no";
    case QuestionDrop::kOnlySpaces: return "noText";
    case QuestionDrop::kTitleCameFirst: return "titleCameFirst";
    case QuestionDrop::kNeverClosed: return "neverClosed";
    case QuestionDrop::kNotSeenYet: return "notSeenYet";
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
         ",\"dropped\":" + NamesJson<QuestionDrop>() + "}";
}

LineMarks MarkLines(std::string_view bytes, bool whole_file,
                    std::size_t buffer_size) {
  LineMarks marks;
  PageMarks page(marks.lines);
  TestFileReader<PageMarks> reader(page, buffer_size);
  reader.lines().Feed(bytes);
  if (whole_file) reader.lines().FeedEnd();
  while (reader.Step()) {
  }
  marks.end = static_cast<std::uint32_t>(reader.end_of_lines());
  const std::uint64_t ctrl_z = reader.lines().ctrl_z_offset();
  if (ctrl_z != LineReader::kNoCtrlZ) {
    marks.end = static_cast<std::uint32_t>(ctrl_z);
    marks.ctrl_z_line = static_cast<std::uint32_t>(reader.line_ends() + 1);
    whole_file = true;  // nothing after it counts
  }
  page.rules().Finish(marks.lines.size(), whole_file);
  return marks;
}
