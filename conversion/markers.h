// Finding the four markers in a line, in one scan of it: only the bytes
// that can start a marker ('T', '[', 'Q') are looked at closely.
#pragma once

#include <cstddef>
#include <string_view>

constexpr std::string_view kTitleMarker = "Title=";
constexpr std::string_view kQuestionMarker = "[Question]";
constexpr std::string_view kEndMarker = "[End]";
constexpr std::string_view kQuestionLineMarker = "QuestionLine";

// Which markers a line holds, anywhere in it.
struct Markers {
  bool title = false;
  bool question = false;
  bool end = false;
  bool question_line = false;
};

Markers FindMarkers(std::string_view line);
// The same, knowing that no marker starts before `first_start` or after
// `last_start`.
Markers FindMarkers(std::string_view line, std::size_t first_start,
                    std::size_t last_start);

// The markers of a line that comes in pieces, a marker possibly split
// between two pieces (or more, when pieces are shorter than a marker).
class MarkerScan {
 public:
  void Add(std::string_view piece);
  const Markers& found() const { return found_; }

 private:
  // Enough of the line's last bytes to hold all but the last byte of the
  // longest marker.
  static constexpr std::size_t kCarry = kQuestionLineMarker.size() - 1;

  Markers found_;
  char carry_[kCarry] = {};
  std::size_t carry_size_ = 0;
};
