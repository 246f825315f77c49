/*
 * Turns a finding into its short name and its message, orders findings, and recognises an encoding
 * from a file's first bytes. A message is made in two steps: TextPartsOf picks a pattern and the
 * arguments for it, and TextOf puts the arguments into the pattern. Keeping them apart lets the
 * pattern be translated as a fixed string while line numbers and quoted text vary. ToldBefore
 * gives the one order, by line and then by kind, in which findings are sorted.
 */
#include "findings.h"

#include <algorithm>

#include "marked_text.h"
#include "markers.h"

namespace {

// The quoted line as a text's %s shows it, "..." when it is cut.
std::string Excerpt(const Finding& finding, const std::string& shown) {
  return finding.line_cut ? shown + "..." : shown;
}

}  // namespace

std::string_view NameOf(FindingKind kind) {
  // Having no default lets the compiler warn when a kind is added without a name. kCount is no
  // finding and falls through to the empty name.
  switch (kind) {
    case FindingKind::kUnclosedQuestion: return "unclosed-question";
    case FindingKind::kTitleInQuestion: return "title-in-question";
    case FindingKind::kLfLineEnds: return "lf-line-ends";
    case FindingKind::kMarkerNotAtStart: return "marker-not-at-start";
    case FindingKind::kMarkerCase: return "marker-case";
    case FindingKind::kCtrlZ: return "ctrl-z";
    case FindingKind::kUtf16: return "utf-16";
    case FindingKind::kUtf32: return "utf-32";
    case FindingKind::kUtf8Bom: return "utf-8-bom";
    case FindingKind::kTwoMarkers: return "two-markers";
    case FindingKind::kEmptyItem: return "empty-item";
    case FindingKind::kCount: break;
  }
  return "";
}

bool IsNote(FindingKind kind) { return kind == FindingKind::kEmptyItem; }

namespace {

// The text of a finding that takes nothing from its line or its
// neighbours; nullptr for the other kinds.
const char* PlainTextOf(FindingKind kind) {
  // A kind handled here needs no fields of the finding set. Returning nullptr is what sends
  // TextPartsOf on to its own switch, so a new kind needs a text in one of the two.
  switch (kind) {
    case FindingKind::kUnclosedQuestion:
      return N_(
          "the question begun here is never closed by [Question] or "
          "[End], so it is not in the listing");
    case FindingKind::kLfLineEnds:
      return N_(
          "this file's lines end with LF alone, which ends no line "
          "here: all up to the first CR is one line; save it with CR "
          "LF line ends");
    case FindingKind::kCtrlZ:
      return N_(
          "a Ctrl-Z ends the input here, and the text after it is "
          "ignored; remove the Ctrl-Z");
    case FindingKind::kUtf16:
      return N_(
          "this file is UTF-16, in which no marker matches, so the "
          "listing is empty; save it as ANSI (Windows-1251) or UTF-8");
    case FindingKind::kUtf32:
      return N_(
          "this file is UTF-32, in which no marker matches, so the "
          "listing is empty; save it as ANSI (Windows-1251) or UTF-8");
    case FindingKind::kUtf8Bom:
      return N_(
          "this file starts with a UTF-8 byte-order mark, three bytes "
          "that the rules take as text of this line: a marker at its "
          "start is not at the start, and \"Title=x\" gives \"le=x\"; "
          "save the file as UTF-8 without a byte-order mark");
    default: return nullptr;
  }
}

}  // namespace

FindingText TextPartsOf(const Finding& finding, const std::string& shown) {
  // Plain texts go out with no arguments, so any percent sign in them would be shown as it stands.
  if (const char* plain = PlainTextOf(finding.kind)) return {plain, {}};
  // The kinds that quote a marker read finding.marker without a test, so whoever makes such a
  // finding must set it; a title in a question needs other_line instead.
  switch (finding.kind) {
    case FindingKind::kTitleInQuestion:
      return {N_("this title drops the question begun at line %d, which is "
                 "not in the listing; close it with [Question] or [End] "
                 "before the title"),
              {std::to_string(finding.other_line)}};
    case FindingKind::kMarkerNotAtStart:
      // TRANSLATORS: the line quoted, the byte the text is taken from, and
      // the marker.
      return {N_("\"%s\": the text is taken from byte %d of the line, "
                 "counted from its start, not from the marker \"%s\"; put "
                 "the marker at the start of the line"),
              {Excerpt(finding, shown),
               std::to_string(finding.marker->text_start + 1),
               std::string(finding.marker->bytes)}};
    case FindingKind::kMarkerCase:
      // TRANSLATORS: the line quoted, and the marker as it is written.
      return {N_("\"%s\" is ignored: markers match in their own letters "
                 "only, such as \"%s\""),
              {Excerpt(finding, shown), std::string(finding.marker->bytes)}};
    case FindingKind::kTwoMarkers:
      // TRANSLATORS: the line quoted, and the marker that is not acted on.
      return {N_("\"%s\": only one rule takes a line, and this line's \"%s\" "
                 "is not acted on; put it on a line of its own"),
              {Excerpt(finding, shown), std::string(finding.marker->bytes)}};
    case FindingKind::kEmptyItem:
      // The marker tells the two cases apart: it is set for a title without text and null for a
      // question.
      if (finding.marker)
        return {N_("this title has no text, so it is left out of the listing"),
                {}};
      return {N_("the question closed here has no text, so it is left out of "
                 "the listing"),
              {}};
    default: break;
  }
  return {};
}

std::string TextOf(const Finding& finding, const std::string& shown) {
  const FindingText parts = TextPartsOf(finding, shown);
  std::string text;
  std::size_t next = 0;
  // Walks the pattern only, never the arguments put in, so a quoted line that itself holds "%d"
  // comes out unchanged.
  for (const char* at = parts.pattern; *at != '\0'; ++at) {
    // %s and %d are treated alike, since numbers are already strings by now. Arguments are used in
    // order, and a placeholder left over once they run out is copied as it is. Looking at at[1]
    // stays within the string because at least the closing NUL follows a '%'.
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

bool ToldBefore(const Finding& a, const Finding& b) {
  // Within a line the order is that of the enum, so moving a FindingKind changes the order in
  // which findings are told.
  return a.line != b.line ? a.line < b.line : a.kind < b.kind;
}

std::optional<FindingKind> EncodingOf(std::string_view first) {
  const auto nul = [first](std::size_t at) { return first[at] == '\0'; };
  using std::string_view_literals::operator""sv;
  // UTF-32 must be tried first, as its mark FF FE 00 00 also begins with UTF-16's FF FE. Without a
  // mark, the NULs decide: "T" followed by three NULs is UTF-32. The sv suffix keeps the NULs
  // inside the literals, and the size test guards the reads by index.
  if (first.size() >= 4 && (first.starts_with("\xFF\xFE\0\0"sv) ||
                            first.starts_with("\0\0\xFE\xFF"sv) ||
                            (!nul(0) && nul(1) && nul(2) && nul(3)) ||
                            (nul(0) && nul(1) && nul(2) && !nul(3))))
    return FindingKind::kUtf32;
  // Exactly one NUL in the first two bytes means UTF-16 without a mark, as in "T" then NUL. Two
  // NULs or none say nothing here.
  if (first.size() >= 2 && (first.starts_with("\xFF\xFE") ||
                            first.starts_with("\xFE\xFF") || nul(0) != nul(1)))
    return FindingKind::kUtf16;
  if (first.starts_with(kUtf8ByteOrderMark)) return FindingKind::kUtf8Bom;
  return std::nullopt;
}

void FindingLog::Sort() {
  // A stable sort keeps findings of the same line and kind in the order they were logged.
  std::stable_sort(kept_.begin(), kept_.end(), ToldBefore);
}
