// A run of lines as the line reader hands it over: lines separated by their
// line ends (a CR, or a CR and the LF right after it), the last line without
// its line end. "a\r\nb\rc" holds the lines "a", "b" and "c"; "a\r" holds
// "a" and an empty line.
#pragma once

#include <cstddef>
#include <string_view>

// The index of the CR that ends the first line of `run`, or run.size() when
// the run holds only that line.
inline std::size_t FirstLineEnd(std::string_view run) {
  const std::size_t end = run.find('\r');
  return end == std::string_view::npos ? run.size() : end;
}

// Where the line after the CR at `end` starts.
inline std::size_t LineStartAfter(std::string_view run, std::size_t end) {
  const std::size_t next = end + 1;
  return next < run.size() && run[next] == '\n' ? next + 1 : next;
}
