// The conversion of a test file into its listing.
//
// Four markers matter, searched anywhere in a line, byte for byte:
//  A. "Title=": the line from its 7th byte on is a title, written at once.
//  B. "[Question]" or "[End]": the question gathered so far is written,
//     numbered 1, 2, 3 ... through the whole file.
//  C. "QuestionLine": the line from its 14th byte on is added to the
//     question, after one space.
// Runs of spaces in an item shrink to one; items with no text are skipped.
// A line is handled by the first of A, B, C that it matches; other lines are
// ignored. A question that no B line closes is dropped.
#pragma once

#include <cstddef>
#include <string>

#include "buffer_cache.h"

class FileSystem;
class InputFile;
class OutputFile;

// Converts the test file at `path` into the listing beside it (see
// OutputNameFor) and returns the listing's path. Throws EInOutError when a
// file operation fails; the input file is never changed.
std::string ConvertTestFile(const std::string& path);
std::string ConvertTestFile(const std::string& path, FileSystem& files);
// The same, into the listing at `listing_path` wherever it is.
void ConvertTestFile(const std::string& path, const std::string& listing_path,
                     FileSystem& files);

// Writes the listing of all of `test_file` to `listing_file`, through
// buffers of `buffer_size` bytes. Leaves both open.
void WriteListing(InputFile& test_file, OutputFile& listing_file,
                  std::size_t buffer_size = kDefaultBufferSize);
