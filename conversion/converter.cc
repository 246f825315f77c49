#include "converter.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "file_system.h"
#include "item_text.h"
#include "listing_writer.h"
#include "output_name.h"

namespace {

constexpr std::string_view kTitleMarker = "Title=";
constexpr std::string_view kQuestionMarker = "[Question]";
constexpr std::string_view kEndMarker = "[End]";
constexpr std::string_view kQuestionLineMarker = "QuestionLine";

// The copy positions are fixed, wherever in the line the marker stood.
constexpr std::size_t kTitleTextStart = 6;          // the 7th byte
constexpr std::size_t kQuestionLineTextStart = 13;  // the 14th byte

bool Contains(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

std::string_view TailFrom(std::string_view line, std::size_t start) {
  return line.size() > start ? line.substr(start) : std::string_view();
}

class Conversion {
 public:
  explicit Conversion(ListingWriter& listing) : listing_(listing) {}

  void TakeLine(std::string_view line) {
    if (Contains(line, kTitleMarker)) {
      WriteTitle(TailFrom(line, kTitleTextStart));
    } else if (Contains(line, kQuestionMarker) || Contains(line, kEndMarker)) {
      CloseQuestion();
    } else if (Contains(line, kQuestionLineMarker)) {
      item_ += ' ';
      item_.append(TailFrom(line, kQuestionLineTextStart));
    }
  }

 private:
  void WriteTitle(std::string_view title) {
    item_.assign(title);  // a question still being gathered is dropped
    SqueezeSpaces(item_);
    WriteItem(listing_, item_);
  }

  void CloseQuestion() {
    SqueezeSpaces(item_);
    if (HasText(item_)) {
      ++question_no_;
      char digits[24];
      auto [end, error] = std::to_chars(digits, digits + sizeof digits,
                                        question_no_);
      std::string number(digits, end);
      number += ". ";
      item_.insert(0, number);
    }
    WriteItem(listing_, item_);
  }

  ListingWriter& listing_;
  std::string item_;
  // 64 bits: no file is large enough to make it wrap.
  std::int64_t question_no_ = 0;
};

}  // namespace

void ConvertListing(InputFile& input, OutputFile& output,
                    std::size_t buffer_size) {
  LineReader lines(input, buffer_size);
  ListingWriter listing(output, buffer_size);
  Conversion conversion(listing);
  std::string_view line;
  while (lines.ReadLine(&line)) conversion.TakeLine(line);
  listing.Flush();
}

std::string ConvertTestFile(const std::string& path, FileSystem& files) {
  std::string output_path = OutputNameFor(path);
  std::unique_ptr<InputFile> input = files.OpenInput(path);
  std::unique_ptr<OutputFile> output = files.CreateOutput(output_path, *input);
  ConvertListing(*input, *output);
  output->Close();
  input->Close();
  return output_path;
}

std::string ConvertTestFile(const std::string& path) {
  return ConvertTestFile(path, RealFileSystem());
}
