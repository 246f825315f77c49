/*
 * Puts findings into words, sets their order and guesses a file's encoding from its first bytes.
 * SentenceOf chooses a pattern and its typed arguments, TextPartsOf turns those arguments into
 * strings, and TextOf fills them into the pattern. QuotesLine runs SentenceOf on a sample finding,
 * so its answer follows the patterns themselves and no second list has to be kept in step.
 */
#include "findings.h"

#include <algorithm>

#include "marked_text.h"
#include "markers.h"

namespace {

using Arg = FindingSentence::Arg;

Arg QuotedLine() { return {Arg::Is::kQuotedLine, 0, {}}; }
Arg Number(std::uint64_t number) { return {Arg::Is::kNumber, number, {}}; }
Arg Text(std::string_view text) { return {Arg::Is::kText, 0, text}; }

}  // namespace

FindingSentence SentenceOf(const Finding& finding) {
  // Kinds with a fixed text return here, without arguments; the switch has only those whose words
  // depend on the finding.
  if (const char* plain = RowOf(finding.kind).plain_text) return {plain};
  switch (finding.kind) {
    case FindingKind::kTitleInQuestion:
      // TRANSLATORS: the line where the question began.
      return {N_("because of this title, the question begun at line %d is "
                 "not in the listing; close the question with [Question] or "
                 "[End] before the title"),
              {Number(finding.other_line)},
              1};
    // text_start counts from 0 and the message from 1, so a start of 6 is told as byte 7. The
    // marker must be set here and in the next two cases, which read through it.
    case FindingKind::kMarkerNotAtStart:
      // TRANSLATORS: the line quoted, the byte the text is taken from, and
      // the marker.
      return {N_("\"%s\": the text is taken from byte %d of the line, "
                 "counted from its start, not from the marker \"%s\"; put "
                 "the marker at the start of the line"),
              {QuotedLine(), Number(finding.marker->text_start + 1),
               Text(finding.marker->bytes)},
              3};
    case FindingKind::kMarkerCase:
      // TRANSLATORS: the line quoted, and the marker as it is written.
      return {N_("\"%s\" is ignored: a marker works only with its capital "
                 "and small letters as in \"%s\""),
              {QuotedLine(), Text(finding.marker->bytes)},
              2};
    case FindingKind::kTwoMarkers:
      // TRANSLATORS: the line quoted, and the marker that is not acted on.
      return {N_("\"%s\": only one rule takes a line, and this line's \"%s\" "
                 "is not acted on; put it on a line of its own"),
              {QuotedLine(), Text(finding.marker->bytes)},
              2};
    case FindingKind::kEmptyItem:
      // The marker alone tells an empty title from an empty question, so a finding for a question
      // must leave it null.
      if (finding.marker)
        return {N_("this title has no text, so it is left out of the listing")};
      return {
          N_("the question closed here has no text, so it is left out of "
             "the listing")};
    default: break;
  }
  return {};
}

bool QuotesLine(FindingKind kind) {
  Finding finding = FindingOn(1, kind);
  // For kEmptyItem this picks the title's wording, which does not matter here: neither wording
  // quotes the line.
  finding.marker = &kMarkerTable[0];  // for the kinds that name one
  const FindingSentence sentence = SentenceOf(finding);
  return std::any_of(
      sentence.args.begin(), sentence.args.begin() + sentence.arg_count,
      [](const Arg& arg) { return arg.is == Arg::Is::kQuotedLine; });
}

FindingText TextPartsOf(const Finding& finding, const std::string& shown) {
  const FindingSentence sentence = SentenceOf(finding);
  FindingText text{sentence.pattern, {}};
  for (std::size_t i = 0; i < sentence.arg_count; ++i) {
    const Arg& arg = sentence.args[i];
    switch (arg.is) {
      case Arg::Is::kQuotedLine:
        // The quote comes from the caller's `shown`, not from the finding's excerpt.
        text.args.push_back(finding.line_cut ? shown + std::string(kLineCutMark)
                                             : shown);
        break;
      case Arg::Is::kNumber:
        text.args.push_back(std::to_string(arg.number));
        break;
      case Arg::Is::kText: text.args.emplace_back(arg.text); break;
    }
  }
  return text;
}

std::string TextOf(const Finding& finding, const std::string& shown) {
  const FindingText parts = TextPartsOf(finding, shown);
  std::string text;
  std::size_t next = 0;
  for (const char* at = parts.pattern; *at != '\0'; ++at) {
    // Inserted text is not scanned again, so a "%s" inside a quoted line stays as it is. Once the
    // arguments run out, a placeholder is copied unchanged.
    if (at[0] == '%' && (at[1] == 's' || at[1] == 'd') &&
        next < parts.args.size()) {
      text += parts.args[next++];
      ++at;
    } else {
      text += *at;
    }
  }
  return text;
}

// Findings equal in line and kind come neither before the other, as the sorts require.
bool IsToldBefore(const Finding& a, const Finding& b) {
  return a.line != b.line ? a.line < b.line : a.kind < b.kind;
}

std::optional<FindingKind> EncodingOf(std::string_view first) {
  const auto nul = [first](std::size_t at) { return first[at] == '\0'; };
  using std::string_view_literals::operator""sv;
  // UTF-32 goes first because its mark FF FE 00 00 also begins with UTF-16's FF FE. The sv suffix
  // keeps the NULs in the literals, and the size test must precede nul(), which indexes unchecked.
  if (first.size() >= 4 && (first.starts_with("\xFF\xFE\0\0"sv) ||
                            first.starts_with("\0\0\xFE\xFF"sv) ||
                            (!nul(0) && nul(1) && nul(2) && nul(3)) ||
                            (nul(0) && nul(1) && nul(2) && !nul(3))))
    return FindingKind::kUtf32;
  // Without a mark, exactly one NUL in the first two bytes decides: "T\0i\0" is UTF-16, and so is
  // "T\0\0", too short for the test above.
  if (first.size() >= 2 && (first.starts_with("\xFF\xFE") ||
                            first.starts_with("\xFE\xFF") || nul(0) != nul(1)))
    return FindingKind::kUtf16;
  if (first.starts_with(kUtf8ByteOrderMark)) return FindingKind::kUtf8Bom;
  return std::nullopt;
}

void FindingLog::Sort() {
  // Stable, so findings of one kind on one line keep the order they were logged in.
  std::stable_sort(kept_.begin(), kept_.end(), IsToldBefore);
}
