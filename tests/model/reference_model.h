// The listing of a test file, worked out the plainest way there is: the whole
// file in memory, split into lines first, then each line put through the
// title, question and question-line rules in turn. It is slow on purpose and
// shares no code with the real conversion, only the table of the findings'
// names (findings.h), so that the two can be compared: any difference
// between them is a bug in one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string ReferenceListing(std::string_view test_file);

// What the rules leave out or turn into something else, found the same
// plain way: each finding is the line it points at (counted from 1, as the
// rules count lines) and its kind's name (kFindingKindRows, findings.h).
// In line order; on one line, in the order of the kinds.
struct ReferenceFinding {
  int line;
  std::string name;
  int begun_at = 0;  // title-in-question: where the dropped question began
  bool operator==(const ReferenceFinding&) const = default;
};
std::vector<ReferenceFinding> ReferenceFindings(std::string_view test_file);

// What the rules did with each line, as the page marks it (line_marks.h):
// each line's first byte and size, where its copied text starts (its size
// when nothing is copied), the question it wrote or went into (0: none),
// its rule (0 none, 1 title, 2 boundary, 3 question line) and what became
// of its item (0 written, 1 nothing but spaces, 2 a title came first, 3
// never closed, 4 goes on past the bytes given). Of the file's start only
// when not `whole_file`: its last unfinished line is left out. `end` is
// where reading stopped, `ctrl_z_line` the line of the Ctrl-Z (0: none).
struct ReferenceLineMark {
  std::size_t start, size, text_from;
  int question, rule, dropped;
  bool operator==(const ReferenceLineMark&) const = default;
};
struct ReferenceLineMarks {
  std::vector<ReferenceLineMark> lines;
  std::size_t end = 0;
  int ctrl_z_line = 0;
  bool operator==(const ReferenceLineMarks&) const = default;
};
ReferenceLineMarks ReferenceMarks(std::string_view test_file, bool whole_file);
