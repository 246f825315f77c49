// Every finding of findings.h in a test file, for `tst2txt --check`, which
// writes no listing: every line is read by the reader that the conversion
// reads with (test_file_reader.h), and looked at whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "buffer_cache.h"
#include "findings.h"

class InputFile;

// What the rules write of a test file and what they leave out, over the
// whole file: the listing's titles and numbered questions, and the
// questions that a finding says are not in it (never closed, dropped by a
// title, or of no text).
struct ListingCounts {
  std::uint64_t titles = 0;
  std::uint64_t questions = 0;
  std::uint64_t questions_left_out = 0;
};

// Fed the test file's bytes in pieces of any size, then Finish(): tells
// `found` each finding, in line order, and on one line in FindingKind's.
// Lines longer than `buffer_size` are read in pieces.
class FullCheck {
 public:
  explicit FullCheck(FindingSink found,
                     std::size_t buffer_size = kDefaultBufferSize);
  ~FullCheck();
  FullCheck(FullCheck&&) noexcept;
  FullCheck& operator=(FullCheck&&) noexcept;

  void Add(std::string_view bytes);
  void Finish();
  // So far, and for the whole file once Finish() has run.
  const ListingCounts& counts() const;

 private:
  friend void CheckTestFile(InputFile& test_file, const FindingSink& found,
                            std::size_t buffer_size);
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Reads all of `test_file` and tells its findings. Throws EInOutError when
// a read fails.
void CheckTestFile(InputFile& test_file, const FindingSink& found,
                   std::size_t buffer_size = kDefaultBufferSize);
