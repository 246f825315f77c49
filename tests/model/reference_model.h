// The listing of a test file, worked out the plainest way there is: the whole
// file in memory, split into lines first, then each line put through the
// title, question and question-line rules in turn. It is slow on purpose and
// shares no code with the real conversion, so that the two can be compared:
// any difference between them is a bug in one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string ReferenceListing(std::string_view test_file);

// What the rules leave out or turn into something else, found the same
// plain way: each finding is the line it points at (counted from 1, as the
// rules count lines) and its name (unclosed-question, title-in-question,
// lf-line-ends, marker-not-at-start, marker-case, ctrl-z, utf-16, utf-32,
// utf-8-bom, two-markers, empty-item). In line order; on one line, in that
// order.
struct ReferenceFinding {
  int line;
  std::string name;
  int begun_at = 0;  // title-in-question: where the dropped question began
  bool operator==(const ReferenceFinding&) const = default;
};
std::vector<ReferenceFinding> ReferenceFindings(std::string_view test_file);
