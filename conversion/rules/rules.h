// The rules that turn the lines of a test file into its listing, stated
// and carried out here, once, for everyone who reads a test file: the
// conversion (convert/converter.cc), the check (check/full_check.cc) and the
// page's line marks (marks/line_marks.cc). Each finds the lines and tells them
// to a RuleMachine, and learns what the rules did from the machine's events.
//
// Four markers matter (markers.h), searched anywhere in a line, byte for
// byte, in this letter case:
//  A. "Title=": the line from its 7th byte on is a title. It is written at
//     once, and a question being gathered is dropped.
//  B. "[Question]" or "[End]": the question gathered so far is written,
//     numbered 1, 2, 3 ... through the whole file, "N. " in front.
//  C. "QuestionLine": the line from its 14th byte on is added to the
//     question, after one space.
// A line is handled by the first of A, B, C whose marker it holds; other
// lines are ignored. Runs of spaces in an item shrink to one space, and an
// item with nothing but spaces is not written (nor numbered). A question
// that no B line closes is dropped. Each line of the listing ends in CR LF.
//
// A line of the test file ends at a CR, or at a CR and the LF right after
// it; an LF anywhere else is a byte of the line. A Ctrl-Z ends the input:
// the bytes before it on its line still make a line. LineReader
// (line_reader.h) carries that out for every reader, TestFileReader
// (test_file_reader.h) finds each line's markers and hands it to the rules.
//
// The copy positions are fixed: "  Title=Quiz" gives "e=Quiz". Because
// rule C puts a space in front, a numbered line has two spaces after its
// period. Worked through:
//
//   line of the test file        rule  line of the listing
//   [Test]                       -
//   Title=Arithmetic   quiz      A     Arithmetic quiz
//   [Question]                   B     (nothing gathered: no number used)
//   QuestionLine=What is         C
//   QuestionLine=2+2?            C
//   Answer1=4                    -
//   [Question]                   B     1.  What is 2+2?
//   QuestionLine=Name a prime    C
//   [End]                        B     2.  Name a prime
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "markers.h"
#include "question_number.h"

// What became of a question gathered, or of a title: whether it was
// dropped, and why. 32 bits and numbered as they are, since the page reads
// them from its line marks (include/line_marks.h).
enum class QuestionDrop : std::uint32_t {
  kNotDropped,      // written
  kOnlySpaces,      // nothing but spaces: closed, but left out
  kTitleCameFirst,  // a title came before a boundary closed it
  kNeverClosed,     // the input ended first
  kNotSeenYet,      // it goes on past the bytes given: unknown yet
};

// Whether `text` holds a character other than the space: whether an item
// of it is written. The one test of "has text" for every reader.
inline bool HasText(std::string_view text) {
  for (const char c : text) {
    if (c != ' ') return true;
  }
  return false;
}
// HasText's answer for a squeezed text, which holds no two spaces in a
// row, at once: one of two bytes or more has text. The conversion asks it
// of every item.
inline bool SqueezedHasText(std::string_view text) {
  return text.size() >= 2 || (text.size() == 1 && text[0] != ' ');
}

// What a RuleMachine tells its observer, each event about the line at
// `at` (the Place that TakeLine's at() gave for the line). An observer
// derives from this and hides the events it wants; the others cost
// nothing, as the machine's calls are resolved at compile time.
template <typename Place>
struct RuleEvents {
  // A title with text, written by the line at `at`.
  void TitleWritten(const Place& /*at*/) {}
  // A title of nothing but spaces, left out.
  void EmptyTitle(const Place& /*at*/) {}
  // The open question, begun at `begun_at`, written by the boundary at
  // `at` with `number`.
  void QuestionWritten(const Place& /*at*/, std::uint64_t /*number*/,
                       const Place& /*begun_at*/) {}
  // The open question, begun at `begun_at`, dropped for `why` by the line
  // at `at` (for kNeverClosed and kNotSeenYet: the Place given to Finish).
  // `had_text` tells whether it held more than spaces: a question of no
  // text that a title drops was lost for both causes.
  void QuestionDropped(const Place& /*at*/, QuestionDrop /*why*/,
                       const Place& /*begun_at*/, bool /*had_text*/) {}
};

// The rules, and the whole state of the question being gathered: whether
// one is open (a question line came since the last title or boundary),
// the Place of its first line, and the number of the last written.
//
// `Item` gathers the text (the listing for the conversion, which squeezes
// it as it comes; a note of whether there is any for the others) and
// answers whether it has text: StartItem(start_size), ItemHasText() and
// WriteItem(number_text). A line given to TakeLine adds its text to it:
// line.AddTitleTo(item), line.AddQuestionLineTo(item).
//
// The item is squeezed as it is gathered, not when it is written: the
// result is the same, since squeezing a text in parts and then the joins
// equals squeezing it whole, and a question of a million lines of spaces
// then holds one space, not a million.
template <typename Item, typename Observer, typename Place>
class RuleMachine {
 public:
  RuleMachine(Item& item, Observer& observer)
      : item_(item), observer_(observer) {
    StartQuestion();
  }

  // Applies the rule `rule` to `line`; at() gives the line's Place, and is
  // called only where the Place is kept or told of: the conversion's Place
  // costs loads that only the line opening a question needs. Lines of no
  // rule may be given too, and do nothing.
  template <typename Line, typename At>
  void TakeLine(Rule rule, Line&& line, const At& at) {
    switch (rule) {
      case Rule::kTitle: TakeTitle(line, at()); break;
      case Rule::kQuestionBoundary: TakeBoundary(at()); break;
      case Rule::kQuestionLine:
        // The space in front is squeezed with the text's own.
        line.AddQuestionLineTo(item_);
        if (!open_) {
          open_ = true;
          begun_at_ = at();
        }
        break;
      case Rule::kNone: break;
    }
  }

  // The input has ended, at `end`: a question still open is dropped. With
  // `whole_input` false, reading stopped there, short of the input's end:
  // the question open is kNotSeenYet.
  void Finish(const Place& end, bool whole_input = true) {
    if (open_)
      Drop(end,
           whole_input ? QuestionDrop::kNeverClosed : QuestionDrop::kNotSeenYet,
           item_.ItemHasText());
  }

  bool open() const { return open_; }
  // Gives the open question's first line the Place move(place): for a
  // caller whose Places stop being valid, as the conversion's do when a
  // run's bytes go.
  template <typename Move>
  void MovePlaces(const Move& move) {
    if (open_) begun_at_ = move(begun_at_);
  }

 private:
  template <typename Line>
  void TakeTitle(Line& line, const Place& at) {
    if (open_) Drop(at, QuestionDrop::kTitleCameFirst, item_.ItemHasText());
    item_.StartItem(0);  // drops the question being gathered
    line.AddTitleTo(item_);
    if (item_.ItemHasText()) {
      item_.WriteItem({});
      observer_.TitleWritten(at);
    } else {
      observer_.EmptyTitle(at);
    }
    StartQuestion();
  }

  // A boundary with no question open writes nothing and uses no number.
  void TakeBoundary(const Place& at) {
    if (!open_) return;
    if (item_.ItemHasText()) {
      item_.WriteItem(number_.Next());
      open_ = false;
      observer_.QuestionWritten(at, number_.value(), begun_at_);
    } else {
      Drop(at, QuestionDrop::kOnlySpaces, false);
    }
    StartQuestion();
  }

  void Drop(const Place& at, QuestionDrop why, bool had_text) {
    open_ = false;
    observer_.QuestionDropped(at, why, begun_at_, had_text);
  }

  void StartQuestion() { item_.StartItem(number_.NextSize()); }

  Item& item_;
  Observer& observer_;
  QuestionNumber number_;  // of the last question written
  bool open_ = false;
  Place begun_at_{};
};

// An Item that only notes whether its text has more than spaces, for a
// reader that writes no listing. Its lines (TextAtCopyStarts) tell it
// through Add().
class TextPresence {
 public:
  void StartItem(std::size_t /*start_size*/) { has_text_ = false; }
  bool ItemHasText() const { return has_text_; }
  void WriteItem(std::string_view /*start*/) { has_text_ = false; }
  void Add(bool has_text) { has_text_ |= has_text; }

 private:
  bool has_text_ = false;
};

// Whether a line has text from where each rule's copy starts, for a
// reader that keeps no text: the line for TakeLine with a TextPresence.
// Given the line whole, or in pieces, each after the one before.
class TextAtCopyStarts {
 public:
  void Add(std::string_view piece) {
    title_ = title_ || HasTextFrom(piece, kTitleTextStart);
    question_line_ =
        question_line_ || HasTextFrom(piece, kQuestionLineTextStart);
    size_ += piece.size();
  }
  void Clear() { *this = TextAtCopyStarts(); }
  // The bytes given so far.
  std::uint64_t size() const { return size_; }

  void AddTitleTo(TextPresence& item) const { item.Add(title_); }
  void AddQuestionLineTo(TextPresence& item) const { item.Add(question_line_); }

 private:
  // Whether `piece`, the line's bytes from size_ on, has text at or after
  // the line's byte `from`.
  bool HasTextFrom(std::string_view piece, std::size_t from) const {
    if (size_ + piece.size() <= from) return false;
    return HasText(piece.substr(from > size_ ? from - size_ : 0));
  }

  std::uint64_t size_ = 0;
  bool title_ = false;
  bool question_line_ = false;
};
