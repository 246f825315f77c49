// The markers of a test file, in one table: the bytes of each, the rule it
// calls for and where that rule's copying starts. Everything else about
// the markers is worked out from the table: the bytes that the scans look
// for, how a line's markers are noted and which rule a line falls under.
// What each rule does is in rules.h.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

// In the order the rules are tried: a line is handled by the first rule
// whose marker it holds. 32 bits and numbered as they are, since the page
// reads them from its line marks (include/line_marks.h).
enum class Rule : std::uint32_t {
  kNone,
  kTitle,
  kQuestionBoundary,
  kQuestionLine,
};

struct Marker {
  std::string_view bytes;
  Rule rule;
  // Where the rule's text starts in the line, counted from the line's
  // start wherever in the line the marker stood; kCopiesNothing for a rule
  // that copies no text.
  std::size_t text_start;
};
constexpr std::size_t kCopiesNothing = static_cast<std::size_t>(-1);

// Kept in the order of the rules, so that a line's first marker in the
// table gives its rule.
constexpr auto kMarkerTable = std::to_array<Marker>({
    {"Title=", Rule::kTitle, 6},
    {"[Question]", Rule::kQuestionBoundary, kCopiesNothing},
    {"[End]", Rule::kQuestionBoundary, kCopiesNothing},
    {"QuestionLine", Rule::kQuestionLine, 13},
});

// The set of markers that a line holds, anywhere in it: bit i for
// kMarkerTable[i].
struct MarkerSet {
  std::uint32_t bits = 0;

  // Asked at each line end after a marker start, and at the end of each
  // block: one test.
  bool any() const { return bits != 0; }
};

namespace marker_table {

constexpr bool InRuleOrder() {
  for (std::size_t i = 1; i < kMarkerTable.size(); ++i) {
    if (kMarkerTable[i].rule < kMarkerTable[i - 1].rule) return false;
  }
  return true;
}

// The one place where `rule`'s text starts, the same for all its markers.
constexpr std::size_t CopyStartOf(Rule rule) {
  std::size_t start = kCopiesNothing;
  for (const Marker& marker : kMarkerTable) {
    if (marker.rule != rule) continue;
    if (start != kCopiesNothing && start != marker.text_start)
      return kCopiesNothing;
    start = marker.text_start;
  }
  return start;
}

constexpr bool IsFirstStartByte(std::size_t row) {
  for (std::size_t i = 0; i < row; ++i) {
    if (kMarkerTable[i].bytes[0] == kMarkerTable[row].bytes[0]) return false;
  }
  return true;
}

constexpr std::size_t CountStartBytes() {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kMarkerTable.size(); ++i)
    count += IsFirstStartByte(i);
  return count;
}

constexpr std::size_t LongestMarker() {
  std::size_t longest = 0;
  for (const Marker& marker : kMarkerTable) {
    longest = std::max(longest, marker.bytes.size());
  }
  return longest;
}

}  // namespace marker_table

static_assert(marker_table::InRuleOrder(),
              "kMarkerTable is in the rules' order");
static_assert(kMarkerTable.size() <= 32, "MarkerSet has a bit for each");

constexpr std::size_t kTitleTextStart = marker_table::CopyStartOf(Rule::kTitle);
constexpr std::size_t kQuestionLineTextStart =
    marker_table::CopyStartOf(Rule::kQuestionLine);
static_assert(kTitleTextStart != kCopiesNothing &&
                  kQuestionLineTextStart != kCopiesNothing,
              "each rule that copies has one place to copy from");

// Where the text that `rule` copies starts in a line: kCopiesNothing for
// a rule that copies none, or for no rule.
constexpr std::size_t CopyStartOf(Rule rule) {
  return marker_table::CopyStartOf(rule);
}

constexpr std::size_t kLongestMarker = marker_table::LongestMarker();

// The bytes that can start a marker, each once: what the block scans look
// for.
constexpr auto kMarkerStartBytes = [] {
  std::array<char, marker_table::CountStartBytes()> starts{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < kMarkerTable.size(); ++i) {
    if (marker_table::IsFirstStartByte(i))
      starts[count++] = kMarkerTable[i].bytes[0];
  }
  return starts;
}();

// Each marker's second byte: with the start bytes in either letter case,
// what the check's scan pairs (scan_algorithms.h).
constexpr auto kMarkerSecondBytes = [] {
  std::array<char, kMarkerTable.size()> seconds{};
  for (std::size_t i = 0; i < kMarkerTable.size(); ++i)
    seconds[i] = kMarkerTable[i].bytes[1];
  return seconds;
}();

// The rule of a line with the markers `found`.
inline Rule RuleFor(const MarkerSet& found) {
  return found.any() ? kMarkerTable[std::countr_zero(found.bits)].rule
                     : Rule::kNone;
}

namespace marker_table {

// Whether `rest` starts with the marker of row kRow. Its first four bytes
// are compared at once, which rules out nearly every byte that only could
// start a marker; a compiler that calls memcmp for the rest (as for
// WebAssembly) does so once for a marker, not for every such byte.
template <std::size_t kRow>
bool StartsWithRow(std::string_view rest) {
  constexpr std::string_view marker = kMarkerTable[kRow].bytes;
  static_assert(marker.size() >= 4);
  if (rest.size() < marker.size()) return false;
  std::uint32_t head;
  std::uint32_t marker_head;
  std::memcpy(&head, rest.data(), 4);
  std::memcpy(&marker_head, marker.data(), 4);
  return head == marker_head && std::memcmp(rest.data() + 4, marker.data() + 4,
                                            marker.size() - 4) == 0;
}

template <std::size_t... kRow>
std::uint32_t RowsAt(std::string_view rest, std::index_sequence<kRow...>) {
  return ((std::uint32_t{StartsWithRow<kRow>(rest)} << kRow) | ...);
}

}  // namespace marker_table

// Notes the markers that start at `rest`'s first byte, a byte that can
// start one. Unrolled over the table, the first byte compared before the
// rest, as a switch on it would.
// The bits are gathered before they are noted: one store to `found`, not
// one for each row, which the compiler cannot always merge.
inline void NoteMarkersAt(std::string_view rest, MarkerSet* found) {
  found->bits |= marker_table::RowsAt(
      rest, std::make_index_sequence<kMarkerTable.size()>());
}

namespace marker_table {

constexpr char LowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether `rest` starts with the marker of row `row` in any letter case.
inline bool StartsWithRowInAnyCase(std::string_view rest, std::size_t row) {
  const std::string_view marker = kMarkerTable[row].bytes;
  if (rest.size() < marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i) {
    if (LowerCase(rest[i]) != LowerCase(marker[i])) return false;
  }
  return true;
}

}  // namespace marker_table

namespace marker_table {

// The first two bytes of `bytes`, in small letters, as one number.
constexpr unsigned LowerCaseHead(std::string_view bytes) {
  return static_cast<unsigned char>(LowerCase(bytes[0])) |
         static_cast<unsigned>(static_cast<unsigned char>(LowerCase(bytes[1])))
             << 8;
}

// Each marker's LowerCaseHead.
constexpr auto kLowerCaseHeads = [] {
  std::array<unsigned, kMarkerTable.size()> heads{};
  for (std::size_t i = 0; i < kMarkerTable.size(); ++i)
    heads[i] = LowerCaseHead(kMarkerTable[i].bytes);
  return heads;
}();

}  // namespace marker_table

// Whether `rest` starts with the first two bytes of a marker in some
// letter case: where the check looks closer at a byte that can start one.
inline bool StartsLikeAMarker(std::string_view rest) {
  if (rest.size() < 2) return false;
  const unsigned head = marker_table::LowerCaseHead(rest);
  for (const unsigned marker_head : marker_table::kLowerCaseHeads) {
    if (head == marker_head) return true;
  }
  return false;
}
