#include "converter.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#include "byte_scan.h"
#include "file_system.h"
#include "in_out_error.h"
#include "item_text.h"
#include "line_run.h"
#include "listing_writer.h"
#include "markers.h"
#include "output_name.h"

namespace {

// The copy positions are fixed, wherever in the line the marker stood.
constexpr std::size_t kTitleTextStart = 6;          // the 7th byte
constexpr std::size_t kQuestionLineTextStart = 13;  // the 14th byte

// The number of the last question, as the decimal text that starts its
// line ("12. "), counted up in place rather than formatted anew each time.
class QuestionNumber {
 public:
  QuestionNumber() {
    std::fill(std::begin(text_), std::end(text_), '0');
    text_[kDigitsEnd] = '.';
    text_[kDigitsEnd + 1] = ' ';
  }

  // Adds one and returns the new number's text.
  std::string_view Next() {
    std::size_t digit = kDigitsEnd - 1;
    while (text_[digit] == '9') text_[digit--] = '0';
    ++text_[digit];
    first_ = std::min(first_, digit);
    return std::string_view(text_ + first_, kDigitsEnd + 2 - first_);
  }

 private:
  // Room for more questions than any file can hold: it never wraps.
  static constexpr std::size_t kDigitsEnd = 24;
  char text_[kDigitsEnd + 2];      // zeros before the first digit
  std::size_t first_ = kDigitsEnd;  // the first digit of the number
};

enum class Rule { kNone, kTitle, kQuestionBoundary, kQuestionLine };

// A line is handled by the first rule whose marker it holds.
Rule RuleFor(const Markers& found) {
  if (found.title) return Rule::kTitle;
  if (found.question || found.end) return Rule::kQuestionBoundary;
  if (found.question_line) return Rule::kQuestionLine;
  return Rule::kNone;
}

// The item text is squeezed as it is gathered (ItemText), not when it
// is written: the result is the same, since squeezing a text in parts and
// then the joins equals squeezing it whole, and a question of a million
// lines of spaces then holds one space, not a million.
class Conversion {
 public:
  explicit Conversion(ListingWriter& listing) : listing_(listing) {}

  // A piece is a run of whole lines, but for a line longer than the
  // buffer: its parts come first alone, and its end starts the next run.
  // A line without a marker falls under no rule, so only the lines with
  // one are taken.
  void TakePiece(const LineReader::Piece& piece) {
    std::string_view run = piece.bytes;
    if (in_long_line_) {
      const std::size_t end = FirstLineEnd(run);
      if (end == run.size()) {
        TakeLongLinePiece(run, piece.ends_line);
        return;
      }
      TakeLongLinePiece(run.substr(0, end), true);
      run.remove_prefix(LineStartAfter(run, end));
    } else if (!piece.ends_line) {
      TakeLongLinePiece(run, false);
      return;
    }
    ForEachMarkedLine(run, [this](std::string_view line, const Markers& found) {
      TakeLine(line, found);
    });
  }

 private:
  void TakeLine(std::string_view line, const Markers& found) {
    switch (RuleFor(found)) {
      case Rule::kTitle:
        WriteTitle(line);
        break;
      case Rule::kQuestionBoundary:
        CloseQuestion();
        break;
      case Rule::kQuestionLine:
        AddQuestionLine(line);
        break;
      case Rule::kNone:
        break;
    }
  }

  // Rule A. A question still being gathered is dropped.
  void WriteTitle(std::string_view line) {
    item_.Clear();
    item_.AppendFrom(line, kTitleTextStart);
    WriteTitleItem();
  }

  void WriteTitleItem() {
    if (item_.HasText()) item_.WriteLine(listing_, {});
    item_.Clear();
  }

  // Rule B. The item is squeezed already (see above).
  void CloseQuestion() {
    if (item_.HasText()) item_.WriteLine(listing_, question_number_.Next());
    item_.Clear();
  }

  // Rule C. The space in front is squeezed with the text's own.
  void AddQuestionLine(std::string_view line) {
    item_.AppendLineFrom(line, kQuestionLineTextStart);
  }

  // A line longer than the buffer comes in pieces, and which rule it falls
  // under is known only at its end. Meanwhile what rule C would add to the
  // question is gathered, squeezed: a space and the line from its 14th
  // byte on. The 7th to 13th bytes are kept aside: with that text they
  // make the title of rule A.
  void TakeLongLinePiece(std::string_view bytes, bool ends_line) {
    if (!in_long_line_) BeginLongLine();
    long_line_markers_.Add(bytes);
    const std::size_t at = long_line_size_;
    const std::size_t title_head_end =
        std::min(kQuestionLineTextStart, at + bytes.size());
    if (at < title_head_end) {
      const std::size_t from = std::max(at, kTitleTextStart);
      if (from < title_head_end) {
        title_head_.append(bytes.substr(from - at, title_head_end - from));
      }
    }
    if (at + bytes.size() > kQuestionLineTextStart) {
      const std::size_t from = std::max(at, kQuestionLineTextStart) - at;
      if (at + from == kQuestionLineTextStart) {
        text_starts_with_space_ = bytes[from] == ' ';
      }
      long_line_text_.Append(bytes.substr(from));
    }
    long_line_size_ += bytes.size();
    if (ends_line) EndLongLine();
  }

  void BeginLongLine() {
    in_long_line_ = true;
    long_line_markers_ = MarkerScan();
    long_line_size_ = 0;
    title_head_.clear();
    long_line_text_.Clear();
    long_line_text_.Append(" ");
    text_starts_with_space_ = false;
  }

  void EndLongLine() {
    in_long_line_ = false;
    switch (RuleFor(long_line_markers_.found())) {
      case Rule::kTitle:
        // The space put in front stands for the text's own leading spaces
        // when it has some; otherwise it is not part of the title.
        item_.Clear();
        item_.Append(title_head_);
        item_.Take(long_line_text_, text_starts_with_space_ ? 0 : 1);
        WriteTitleItem();
        break;
      case Rule::kQuestionBoundary:
        CloseQuestion();
        break;
      case Rule::kQuestionLine:
        // Without copying its text when it starts the question.
        if (item_.empty()) {
          item_.Swap(long_line_text_);
        } else {
          item_.Take(long_line_text_);
        }
        break;
      case Rule::kNone:
        break;
    }
    long_line_text_.Clear();
  }

  ListingWriter& listing_;
  ItemText item_;
  QuestionNumber question_number_;

  bool in_long_line_ = false;
  MarkerScan long_line_markers_;
  std::size_t long_line_size_ = 0;
  std::string title_head_;      // the long line's 7th to 13th bytes
  ItemText long_line_text_;  // a space and its 14th byte on, squeezed
  bool text_starts_with_space_ = false;  // its 14th byte is a space
};

}  // namespace

void ConvertListing(InputFile& input, OutputFile& output,
                    std::size_t buffer_size) {
  // A line or a question is held whole, so an endless one (a pipe that
  // never sends a CR) can exhaust memory. That is a failure of this
  // conversion like any other, reported with the system's code for it,
  // not a crash.
  try {
    LineReader lines(input, buffer_size);
    ListingWriter listing(output, buffer_size);
    Conversion conversion(listing);
    LineReader::Piece piece;
    while (lines.ReadPiece(&piece)) conversion.TakePiece(piece);
    listing.Flush();
  } catch (const std::bad_alloc&) {
    throw EInOutError(kNotEnoughMemory);
  }
}

std::string ConvertTestFile(const std::string& path, FileSystem& files) {
  std::string output_path = OutputNameFor(path);
  ConvertTestFile(path, output_path, files);
  return output_path;
}

void ConvertTestFile(const std::string& path, const std::string& listing_path,
                     FileSystem& files) {
  std::unique_ptr<InputFile> input = files.OpenInput(path);
  std::unique_ptr<OutputFile> output = files.CreateOutput(listing_path, *input);
  ConvertListing(*input, *output);
  output->Close();
  input->Close();
}

std::string ConvertTestFile(const std::string& path) {
  return ConvertTestFile(path, RealFileSystem());
}
