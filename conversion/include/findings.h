// What the rules leave out of a listing, or turn into something else
// than its author meant, told about a line of the test file: the findings
// that `tst2txt --check` prints, and a conversion prints those of them it
// can find on its way.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marked_text.h"
#include "markers.h"

// In the order they are told when one line has several.
enum class FindingKind {
  kUnclosedQuestion,  // question lines that no [Question] or [End] closes
  kTitleInQuestion,   // a title that drops the question gathered before it
  kLfLineEnds,        // LF alone, which ends no line: once for the file
  kMarkerNotAtStart,  // the text is copied from a fixed place all the same
  kMarkerCase,        // a marker in other letters, which no rule matches
  kCtrlZ,             // a Ctrl-Z ends the input with text after it
  kUtf16,             // a UTF-16 file, whose markers no rule matches
  kUtf32,             // the same for UTF-32
  kUtf8Bom,           // a UTF-8 byte-order mark, three bytes of line 1
  kTwoMarkers,        // only the first rule of A, B, C takes the line
  kEmptyItem,         // a title or question with no text, left out (a note)
  kCount,             // how many kinds there are: add a kind before it
};

// Every kind, for a loop over them.
inline constexpr auto kFindingKinds = [] {
  std::array<FindingKind, static_cast<std::size_t>(FindingKind::kCount)> all{};
  for (std::size_t i = 0; i < all.size(); ++i)
    all[i] = static_cast<FindingKind>(i);
  return all;
}();

// A kind's name, which the frame "[name]" shows in every language, its
// text when that takes nothing from the line (nullptr: TextPartsOf makes
// it, findings.cc), and whether it is a note, which tells of nothing lost
// that the author meant to keep. A row a kind, in the order of FindingKind.
struct FindingKindRow {
  FindingKind kind;
  std::string_view name;
  const char* plain_text;
  bool note = false;
};
inline constexpr FindingKindRow kFindingKindRows[] = {
    {FindingKind::kUnclosedQuestion, "unclosed-question",
     N_("the question begun here is never closed by [Question] or "
        "[End], so it is not in the listing")},
    {FindingKind::kTitleInQuestion, "title-in-question", nullptr},
    {FindingKind::kLfLineEnds, "lf-line-ends",
     N_("this file's lines end with LF alone, which ends no line "
        "here: all up to the first CR is one line; save it with CR "
        "LF line ends")},
    {FindingKind::kMarkerNotAtStart, "marker-not-at-start", nullptr},
    {FindingKind::kMarkerCase, "marker-case", nullptr},
    {FindingKind::kCtrlZ, "ctrl-z",
     N_("a Ctrl-Z ends the input here, and the text after it is "
        "ignored; remove the Ctrl-Z")},
    {FindingKind::kUtf16, "utf-16",
     N_("this file is UTF-16, in which no marker matches, so the "
        "listing is empty; save it as ANSI (Windows-1251) or UTF-8")},
    {FindingKind::kUtf32, "utf-32",
     N_("this file is UTF-32, in which no marker matches, so the "
        "listing is empty; save it as ANSI (Windows-1251) or UTF-8")},
    {FindingKind::kUtf8Bom, "utf-8-bom",
     N_("this file starts with a UTF-8 byte-order mark (BOM), three bytes "
        "that the rules take as text of this line: a marker at its "
        "start is not at the start, and \"Title=x\" gives \"le=x\"; "
        "save the file as UTF-8 without a byte-order mark")},
    {FindingKind::kTwoMarkers, "two-markers", nullptr},
    {FindingKind::kEmptyItem, "empty-item", nullptr, /*note=*/true},
};
static_assert(std::size(kFindingKindRows) == kFindingKinds.size());
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kFindingKindRows); ++i)
        if (kFindingKindRows[i].kind != kFindingKinds[i]) return false;
      return true;
    }(),
    "a row a kind, in the order of FindingKind");

inline const FindingKindRow& RowOf(FindingKind kind) {
  return kFindingKindRows[static_cast<std::size_t>(kind)];
}

struct Finding {
  std::uint64_t line = 0;  // counted from 1, as the rules count lines
  FindingKind kind = FindingKind::kEmptyItem;
  // The line's first bytes, as they are, for the message to quote (none
  // for a kind whose message quotes no line, QuotesLine); `line_cut` when
  // there is more of it.
  std::string excerpt;
  bool line_cut = false;
  // kMarkerCase, kTwoMarkers: the marker that is not acted on.
  // kMarkerNotAtStart: the marker whose rule copies from a fixed place.
  // kEmptyItem: the title's marker for a title, none for a question.
  const Marker* marker = nullptr;
  // kTitleInQuestion: the line where the dropped question began.
  std::uint64_t other_line = 0;
};

// A finding of `kind` on line `line`, with nothing more to tell.
inline Finding FindingOn(std::uint64_t line, FindingKind kind) {
  Finding finding;
  finding.line = line;
  finding.kind = kind;
  return finding;
}

using FindingSink = std::function<void(const Finding&)>;

// The order findings are told in: by line, and on one line by kind.
bool IsToldBefore(const Finding& a, const Finding& b);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The most first bytes of a file that EncodingOf looks at.
inline constexpr std::size_t kEncodingBytes = 4;

// What a file's first kEncodingBytes bytes (fewer if it has fewer) show of
// its encoding: kUtf32 (a byte-order mark, or three NULs beside the first
// character), kUtf16 (as Notepad's "Unicode" saves it: a byte-order mark,
// or a NUL beside the first character), kUtf8Bom, or none.
std::optional<FindingKind> EncodingOf(std::string_view first_bytes);

// Whether a file with the encoding `kind` gets that finding alone: in
// UTF-16 and UTF-32 no marker matches and no line ends as the rules end
// lines, and whatever else is found follows from that one cause.
inline bool EncodingIsToldAlone(FindingKind kind) {
  return kind == FindingKind::kUtf16 || kind == FindingKind::kUtf32;
}

// Findings as a conversion gathers them on its way: the first few of each
// kind, and how many of each there were in all, so that a file that loses
// text the same way on every page costs neither time nor memory to tell.
class FindingLog {
 public:
  static constexpr std::uint64_t kKeptOfEachKind = 10;

  // Keeps the first `kept_of_each_kind` of each kind.
  explicit FindingLog(std::uint64_t kept_of_each_kind = kKeptOfEachKind)
      : kept_of_each_kind_(kept_of_each_kind) {}

  // Counts a finding of `kind`; true when it is to be kept (Keep).
  bool Count(FindingKind kind) {
    return ++counts_[static_cast<std::size_t>(kind)] <= kept_of_each_kind_;
  }
  void Keep(Finding finding) { kept_.push_back(std::move(finding)); }
  // Forgets every finding counted.
  void Clear() {
    kept_.clear();
    counts_ = {};
  }
  // Puts the kept findings in line order, and on one line in their kinds'.
  void Sort();

  const std::vector<Finding>& kept() const { return kept_; }
  std::uint64_t CountOf(FindingKind kind) const {
    return counts_[static_cast<std::size_t>(kind)];
  }
  // How many of `kind` were counted and not kept.
  std::uint64_t NotKeptOf(FindingKind kind) const {
    return CountOf(kind) - std::min(CountOf(kind), kept_of_each_kind_);
  }

 private:
  std::uint64_t kept_of_each_kind_;
  std::array<std::uint64_t, kFindingKinds.size()> counts_{};
  std::vector<Finding> kept_;
};

// The short name a finding is known by: "unclosed-question", ...
inline std::string_view NameOf(FindingKind kind) { return RowOf(kind).name; }
inline bool IsNote(FindingKind kind) { return RowOf(kind).note; }
// What was lost and what to do: one whole English sentence, marked for the
// command line's catalogues, whose placeholders %s (the quoted line, a
// marker) and %d (a number of a line or a byte) `args` fill in order. The
// command line translates `pattern` before it fills it, and so does the
// page, from the same catalogue entry.
struct FindingText {
  const char* pattern = "";
  std::vector<std::string> args;
};
// The sentence for `finding`, quoting the line as `shown` (the excerpt
// made readable by the caller).
FindingText TextPartsOf(const Finding& finding, const std::string& shown);

// The same sentence with its arguments as the finding holds them, for a
// caller that writes them out itself, making no string for them: each is
// the line quoted (shown as the caller shows the excerpt, kLineCutMark
// after it when the line is cut), a number, or a text that lives as long
// as the program (a marker's bytes).
struct FindingSentence {
  struct Arg {
    enum class Is { kQuotedLine, kNumber, kText };
    Is is = Is::kText;
    std::uint64_t number = 0;
    std::string_view text;
  };
  static constexpr std::size_t kMostArgs = 3;
  const char* pattern = "";
  std::array<Arg, kMostArgs> args{};
  std::size_t arg_count = 0;
};
FindingSentence SentenceOf(const Finding& finding);
// Whether the sentence of a finding of `kind` quotes its line; worked out
// from SentenceOf at each call.
bool QuotesLine(FindingKind kind);
// What follows the line quoted when there is more of it.
inline constexpr std::string_view kLineCutMark = "...";
// That sentence in English, filled in.
std::string TextOf(const Finding& finding, const std::string& shown);

// The most bytes of a line a finding quotes.
inline constexpr std::size_t kExcerptSize = 60;
