#include "reference_model.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "findings.h"

namespace {

const char kCarriageReturn = '\r';
const char kLineFeed = '\n';
const char kCtrlZ = '\x1A';

// The lines of the file. Nothing from the first Ctrl-Z on exists. A line
// ends at a CR, and an LF right after that CR is part of the line end; the
// end of the file ends the last line too.
std::vector<std::string> LinesOf(std::string_view file) {
  file = file.substr(0, file.find(kCtrlZ));
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < file.size()) {
    if (file[i] == kCarriageReturn) {
      lines.push_back(line);
      line.clear();
      ++i;
      if (i < file.size() && file[i] == kLineFeed) ++i;
    } else {
      line += file[i];
      ++i;
      if (i == file.size()) lines.push_back(line);
    }
  }
  return lines;
}

bool Contains(const std::string& line, const char* marker) {
  return line.find(marker) != std::string::npos;
}

// The line from its `position`-th byte (counted from 1) to its end.
std::string From(const std::string& line, std::size_t position) {
  if (line.size() < position) return "";
  return line.substr(position - 1);
}

// Deleting the first space of the first pair of spaces, over and over,
// leaves each run of spaces as its first space: kept here in one pass, so
// that a question of megabytes is checked in a blink.
void SqueezeSpaces(std::string& text) {
  std::string squeezed;
  for (char c : text) {
    if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += c;
  }
  text = squeezed;
}

bool HasText(const std::string& text) {
  for (char c : text) {
    if (c != ' ') return true;
  }
  return false;
}

void WriteItem(std::string& listing, std::string& item) {
  if (HasText(item)) listing += item + "\r\n";
  item.clear();
}

}  // namespace

std::string ReferenceListing(std::string_view test_file) {
  std::string listing;
  std::string item;
  int question_no = 0;
  for (std::string line : LinesOf(test_file)) {
    if (Contains(line, "Title=")) {
      item = From(line, 7);
      SqueezeSpaces(item);
      WriteItem(listing, item);
      line.clear();
    }
    if (Contains(line, "[Question]") || Contains(line, "[End]")) {
      SqueezeSpaces(item);
      if (HasText(item)) {
        question_no = question_no + 1;
        item = std::to_string(question_no) + ". " + item;
      }
      WriteItem(listing, item);
      line.clear();
    }
    if (Contains(line, "QuestionLine")) {
      item = item + " " + From(line, 14);
    }
  }
  return listing;
}

namespace {

// The finding's place among the kinds, the order of those on one line:
// the names and their order are the one table of them that the programs
// show (findings.h), and all else here is the model's own.
int RankOf(const std::string& name) {
  return static_cast<int>(
      std::find_if(
          std::begin(kFindingKindRows), std::end(kFindingKindRows),
          [&](const FindingKindRow& row) { return row.name == name; }) -
      std::begin(kFindingKindRows));
}

bool StartsWith(const std::string& line, const char* marker) {
  return line.rfind(marker, 0) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(c));
  return text;
}

// A marker in other letters: the line holds it when case is ignored.
bool HoldsInAnotherCase(const std::string& line) {
  const std::string lower = Lower(line);
  for (const char* marker : {"title=", "[question]", "[end]", "questionline"}) {
    if (Contains(lower, marker)) return true;
  }
  return false;
}

// The line a byte of the file is on: one more than the CRs before it.
int LineAt(std::string_view file, std::size_t position) {
  return 1 + static_cast<int>(
                 std::count(file.begin(), file.begin() + position, '\r'));
}

}  // namespace

std::vector<ReferenceFinding> ReferenceFindings(std::string_view test_file) {
  std::vector<ReferenceFinding> findings;
  auto find = [&](int line, const char* name, int begun_at = 0) {
    findings.push_back({line, name, begun_at});
  };

  // UTF-32: a byte-order mark, or three NULs beside the first character.
  // UTF-16, Notepad's "Unicode": a byte-order mark, or a NUL beside the
  // first character. In either no marker matches and no line ends as the
  // rules end lines: that is all the file is told.
  const std::string first(test_file.substr(0, 4));
  if (first.size() == 4) {
    const std::string zeros(3, '\0');
    if (first == std::string("\xFF\xFE\0\0", 4) ||
        first == std::string("\0\0\xFE\xFF", 4) ||
        (first[0] != '\0' && first.substr(1) == zeros) ||
        (first.substr(0, 3) == zeros && first[3] != '\0')) {
      find(1, "utf-32");
      return findings;
    }
  }
  if (first.size() >= 2 &&
      (StartsWith(first, "\xFF\xFE") || StartsWith(first, "\xFE\xFF") ||
       ((first[0] == '\0') != (first[1] == '\0')))) {
    find(1, "utf-16");
    return findings;
  }
  // A UTF-8 byte-order mark is three bytes of the first line's text, and
  // the cause of a marker after it not being at the start.
  const bool bom = StartsWith(first, "\xEF\xBB\xBF");
  if (bom) find(1, "utf-8-bom");
  // Text after the Ctrl-Z that ends the input.
  const std::size_t ctrl_z = test_file.find(kCtrlZ);
  if (ctrl_z != std::string_view::npos &&
      test_file.find_first_not_of("\r\n\x1A", ctrl_z) != std::string_view::npos)
    find(LineAt(test_file, ctrl_z), "ctrl-z");

  const std::vector<std::string> lines = LinesOf(test_file);
  std::string item;
  int item_begun_at = 0;  // the line of its first question line; 0: none
  bool lf_found = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int number = static_cast<int>(i) + 1;
    // A line holding LFs is many lines to its author: what its markers do
    // there follows from that one cause, and is not told again.
    const bool has_lf = Contains(line, "\n");
    if (has_lf && !lf_found) {
      find(number, "lf-line-ends");
      lf_found = true;
    }
    auto Unmarked = [&](const std::string& text) {
      return bom && number == 1 ? text.substr(3) : text;
    };
    auto find_on_line = [&](const char* name) {
      if (!has_lf) find(number, name);
    };
    const bool boundary =
        Contains(line, "[Question]") || Contains(line, "[End]");
    const bool question_line = Contains(line, "QuestionLine");
    if (Contains(line, "Title=")) {
      if (HasText(item)) find(number, "title-in-question", item_begun_at);
      if (!StartsWith(Unmarked(line), "Title="))
        find_on_line("marker-not-at-start");
      if (boundary || question_line) find_on_line("two-markers");
      if (!HasText(From(line, 7))) find(number, "empty-item");
      item.clear();
      item_begun_at = 0;
    } else if (boundary) {
      if (question_line) find_on_line("two-markers");
      if (item_begun_at != 0 && !HasText(item)) find(number, "empty-item");
      item.clear();
      item_begun_at = 0;
    } else if (question_line) {
      if (!StartsWith(Unmarked(line), "QuestionLine="))
        find_on_line("marker-not-at-start");
      if (item_begun_at == 0) item_begun_at = number;
      item = item + " " + From(line, 14);
    } else if (HoldsInAnotherCase(line)) {
      find_on_line("marker-case");
    }
  }
  if (HasText(item)) find(item_begun_at, "unclosed-question");

  std::stable_sort(findings.begin(), findings.end(),
                   [](const ReferenceFinding& a, const ReferenceFinding& b) {
                     if (a.line != b.line) return a.line < b.line;
                     return RankOf(a.name) < RankOf(b.name);
                   });
  return findings;
}

ReferenceLineMarks ReferenceMarks(std::string_view test_file, bool whole_file) {
  ReferenceLineMarks marks;
  std::string_view file = test_file;
  const std::size_t ctrl_z = file.find(kCtrlZ);
  if (ctrl_z != std::string_view::npos) {
    file = file.substr(0, ctrl_z);
    whole_file = true;
    marks.ctrl_z_line = LineAt(test_file, ctrl_z);
  }
  // The lines, each with its first byte; and where reading stopped.
  std::vector<std::pair<std::size_t, std::string>> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] != kCarriageReturn) continue;
    lines.push_back({start, std::string(file.substr(start, i - start))});
    start = i + 1;
    if (start < file.size() && file[start] == kLineFeed) ++start;
  }
  if (whole_file && start < file.size())
    lines.push_back({start, std::string(file.substr(start))});
  marks.end = whole_file ? file.size() : start;

  std::vector<std::size_t> open;  // the marks of the open question's lines
  std::string item;
  int question_no = 0;
  auto settle = [&](int question, int dropped) {
    for (std::size_t mark : open) {
      marks.lines[mark].question = question;
      marks.lines[mark].dropped = dropped;
    }
    open.clear();
    item.clear();
  };
  for (const auto& [at, line] : lines) {
    ReferenceLineMark mark{at, line.size(), line.size(), 0, 0, 0};
    const std::size_t index = marks.lines.size();
    if (Contains(line, "Title=")) {
      mark.rule = 1;
      mark.text_from = std::min<std::size_t>(6, line.size());
      mark.dropped = HasText(From(line, 7)) ? 0 : 1;
      marks.lines.push_back(mark);
      settle(0, 2);
    } else if (Contains(line, "[Question]") || Contains(line, "[End]")) {
      mark.rule = 2;
      marks.lines.push_back(mark);
      if (!open.empty()) {
        if (HasText(item)) {
          marks.lines[index].question = ++question_no;
          settle(question_no, 0);
        } else {
          marks.lines[index].dropped = 1;
          settle(0, 1);
        }
      }
    } else if (Contains(line, "QuestionLine")) {
      mark.rule = 3;
      mark.text_from = std::min<std::size_t>(13, line.size());
      marks.lines.push_back(mark);
      item += " " + From(line, 14);
      open.push_back(index);
    } else {
      marks.lines.push_back(mark);
    }
  }
  settle(0, whole_file ? 3 : 4);
  return marks;
}
