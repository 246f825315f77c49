// The conversion of a test file into its listing, by the rules stated in
// rules.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "buffer_cache.h"
#include "findings.h"

class FileSystem;
class InputFile;
class OutputFile;

// Converts the test file at `path` into the listing beside it (see
// OutputNameFor) and returns the listing's path. Throws EInOutError when a
// file operation fails; the input file is never changed.
std::string ConvertTestFile(const std::string& path);
std::string ConvertTestFile(const std::string& path, FileSystem& files);
// The same, into the listing at `listing_path` wherever it is; with
// `findings`, logs there those found on the way (see WriteListing).
void ConvertTestFile(const std::string& path, const std::string& listing_path,
                     FileSystem& files, FindingLog* findings = nullptr);

// Writes the listing of all of `test_file` to `listing_file`, through
// buffers of `buffer_size` bytes. Leaves both open. With `findings`, logs
// there, in line order, the findings that cost the conversion nothing:
// every unclosed question, title in a question, text after a Ctrl-Z and
// UTF-16 that TestFileCheck would find, and LF line ends when the first
// line (as far as the first load) shows them.
void WriteListing(InputFile& test_file, OutputFile& listing_file,
                  std::size_t buffer_size = kDefaultBufferSize,
                  FindingLog* findings = nullptr);
