// Where the listing of a test file goes.
#pragma once

#include <string>
#include <string_view>

#include "file_system.h"  // kPathSeparators

// The listing's path: the file name cut at its first ".", then ".txt".
// Only the file's own name is searched, never its folders, so the listing
// always lands beside the test file. quiz.part1.tst gives quiz.txt, a name
// with no "." gets ".txt" appended, and list.txt names itself.
std::string OutputNameFor(std::string_view path,
                          std::string_view separators = kPathSeparators);
