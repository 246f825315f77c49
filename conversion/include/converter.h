// The conversion of a test file into its listing, by the rules stated in
// rules.h.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "buffer_cache.h"
#include "file_system.h"
#include "findings.h"
#include "in_out_error.h"

// A failure of the listing's file in a conversion: creating, writing or
// closing it (a read-only folder, a full disk, a link at its name). The
// code and message are the failure's own; `listing` is the file's path,
// which a report names rather than the test file's.
class ListingError : public EInOutError {
 public:
  ListingError(const EInOutError& failure, std::string listing)
      : EInOutError(failure), listing_(std::move(listing)) {}
  const std::string& listing() const { return listing_; }

 private:
  std::string listing_;
};

// The entry points: a test file converted in place, beside it, as the
// Windows program does; a test file converted into a listing anywhere, as
// the command line does; and the conversion of one stream into another,
// whole or a run of lines at a time, for the command line's standard input
// and the web page.

// Converts the test file at `path` into the listing beside it (see
// OutputNameFor) and returns the listing's path. Throws EInOutError when a
// file operation fails, a ListingError when it is one on the listing; the
// input file is never changed.
std::string ConvertTestFile(const std::string& path,
                            FileSystem& files = RealFileSystem());
// The same for the test file at `test_file`, into the listing at
// `listing` wherever it is, which replaces
// what is there only once it is whole (FileSystem::ReplaceOutput); with
// `findings`, logs there those found on the way (see ListingConversion).
void ConvertTestFile(const InputPlace& test_file, const OutputPlace& listing,
                     FileSystem& files, FindingLog* findings = nullptr);

// Writes the listing of all of `test_file` to `listing_file`, through
// buffers of `buffer_size` bytes, and leaves both open. With `findings`,
// logs there, in line order, the findings that cost the conversion
// nothing: every unclosed question, title in a question, text after a
// Ctrl-Z and encoding (UTF-16, UTF-32, a UTF-8 byte-order mark) that
// FullCheck would find, and LF line ends when the first line (as far
// as the first load) shows them; a UTF-16 or UTF-32 file gets that finding
// alone.
//
// Whole (ToEnd) or a run of lines at a time (Step), for a caller that must
// have the thread back between runs: the web page's worker, which can take
// in more of its file only then.
class ListingConversion {
 public:
  ListingConversion(InputFile& test_file, OutputFile& listing_file,
                    std::size_t buffer_size = kDefaultBufferSize,
                    FindingLog* findings = nullptr);
  ~ListingConversion();

  // Converts the next run of lines, which reads one load (buffer_size
  // bytes) or none; returns false once the listing is whole and written.
  // Throws EInOutError when a read or write fails, and when memory runs
  // out (a line or question larger than memory); after a throw the
  // conversion is done with.
  bool Step();
  // Converts all that is left: Step() until it returns false.
  void ToEnd() {
    while (Step()) {
    }
  }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
