#include "reference_model.h"

#include <vector>

namespace {

const char kCarriageReturn = '\r';
const char kLineFeed = '\n';
const char kCtrlZ = '\x1A';

// The lines of the file. Nothing from the first Ctrl-Z on exists. A line
// ends at a CR, and an LF right after that CR is part of the line end; the
// end of the file ends the last line too.
std::vector<std::string> LinesOf(std::string_view file) {
  file = file.substr(0, file.find(kCtrlZ));
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < file.size()) {
    if (file[i] == kCarriageReturn) {
      lines.push_back(line);
      line.clear();
      ++i;
      if (i < file.size() && file[i] == kLineFeed) ++i;
    } else {
      line += file[i];
      ++i;
      if (i == file.size()) lines.push_back(line);
    }
  }
  return lines;
}

bool Contains(const std::string& line, const char* marker) {
  return line.find(marker) != std::string::npos;
}

// The line from its `position`-th byte (counted from 1) to its end.
std::string From(const std::string& line, std::size_t position) {
  if (line.size() < position) return "";
  return line.substr(position - 1);
}

void SqueezeSpaces(std::string& text) {
  for (;;) {
    const std::size_t pair = text.find("  ");
    if (pair == std::string::npos) return;
    text.erase(pair, 1);
  }
}

bool HasText(const std::string& text) {
  for (char c : text) {
    if (c != ' ') return true;
  }
  return false;
}

void WriteItem(std::string& listing, std::string& item) {
  if (HasText(item)) listing += item + "\r\n";
  item.clear();
}

}  // namespace

std::string ReferenceListing(std::string_view test_file) {
  std::string listing;
  std::string item;
  int question_no = 0;
  for (std::string line : LinesOf(test_file)) {
    if (Contains(line, "Title=")) {
      item = From(line, 7);
      SqueezeSpaces(item);
      WriteItem(listing, item);
      line.clear();
    }
    if (Contains(line, "[Question]") || Contains(line, "[End]")) {
      SqueezeSpaces(item);
      if (HasText(item)) {
        question_no = question_no + 1;
        item = std::to_string(question_no) + ". " + item;
      }
      WriteItem(listing, item);
      line.clear();
    }
    if (Contains(line, "QuestionLine")) {
      item = item + " " + From(line, 14);
    }
  }
  return listing;
}
