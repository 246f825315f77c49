// The rules that turn the lines of a test file into its listing. This is
// where they are stated; the rest of the conversion only finds the lines
// they apply to (converter.cc) and holds what they gather.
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

#include "listing_writer.h"
#include "markers.h"
#include "question_number.h"

// The item is squeezed as it is gathered, not when it is written: the
// result is the same, since squeezing a text in parts and then the joins
// equals squeezing it whole, and a question of a million lines of spaces
// then holds one space, not a million.
class Rules {
 public:
  explicit Rules(ListingWriter& listing) : listing_(listing) {
    StartQuestion();
  }

  // Applies the rules to a line that holds the markers `found`: a WholeLine
  // or a LongLine (rule_lines.h), which give the text each rule copies.
  // They tell `told` what they do, for those who want to know what was
  // left out (converter.cc): told.Title() and told.QuestionClosed(), each
  // before its rule's effect. A question line is not told of: that a
  // question is open shows in the item, which it never leaves empty.
  template <typename Line, typename Told>
  void TakeLine(const Markers& found, Line&& line, Told&& told) {
    switch (RuleFor(found)) {
      case Rule::kTitle:
        told.Title();
        listing_.StartItem(0);  // drops the question being gathered
        line.AddTitleTo(listing_);
        if (listing_.ItemHasText()) listing_.WriteItem({});
        StartQuestion();
        break;
      case Rule::kQuestionBoundary:
        told.QuestionClosed();
        if (listing_.ItemHasText()) listing_.WriteItem(question_number_.Next());
        StartQuestion();
        break;
      case Rule::kQuestionLine:
        // The space in front is squeezed with the text's own.
        line.AddQuestionLineTo(listing_);
        break;
      case Rule::kNone: break;
    }
  }

 private:
  void StartQuestion() { listing_.StartItem(question_number_.NextSize()); }

  ListingWriter& listing_;
  QuestionNumber question_number_;
};
