/*
 * Builds the listing's path from the input's: everything before the first dot in the last path
 * component, or the whole path, plus ".txt".
 */
#include "output_name.h"

std::string OutputNameFor(std::string_view path, std::string_view separators) {
  const std::size_t last_separator = path.find_last_of(separators);
  const std::size_t name_start =
      last_separator == std::string_view::npos ? 0 : last_separator + 1;
  const std::size_t dot = path.find('.', name_start);
  std::string output(path.substr(0, dot));  // npos keeps the whole path
  output += ".txt";
  return output;
}
