// A finding as the command tells it: one line of standard error in the
// form compilers write and editors read.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings.h"
#include "translation.h"

class Charset;
class Decoder;

// How the line that a finding quotes is shown, without -e: as UTF-8
// where it is valid UTF-8 (for messages read as UTF-8), or as ASCII.
enum class QuoteShown { kAscii, kUtf8 };

// The charset that messages are read in where it is not UTF-8: a
// locale's KOI8-U or CP1251, in which the translated texts come too.
class MessageCharset {
 public:
  virtual ~MessageCharset() = default;
  // `character`, one character in UTF-8, in this charset; none where the
  // charset lacks it.
  virtual std::optional<std::string> Encode(
      std::string_view character) const = 0;
};

// Writes findings as the command tells them: "FILE:LINE: warning: TEXT
// [name]\n" (or "note:"), TEXT in the user's language and the rest the
// same in every one. The line that TEXT quotes is decoded from `charset`
// when there is one, into UTF-8, or with `messages` into their charset,
// each character that it lacks as \xNN of the test file's bytes; else its
// bytes are shown as they are where `shown` can show them, the others as
// \xNN. Control characters (C0, DEL and C1) are \xNN in all. One for a
// run: the converters it needs are opened once.
class FindingReporter {
 public:
  explicit FindingReporter(const Charset* charset,
                           QuoteShown shown = QuoteShown::kAscii,
                           const MessageCharset* messages = nullptr);
  ~FindingReporter();
  FindingReporter(const FindingReporter&) = delete;
  FindingReporter& operator=(const FindingReporter&) = delete;

  // Appends the report of `finding` in `file` to `reports`.
  void Report(const std::string& file, const Finding& finding,
              std::string* reports);

 private:
  std::string Shown(const Finding& finding);
  // What a report of `kind` with `sentence` says after the line's number:
  // made once for each of its patterns, which gettext is asked once.
  const FormatPattern& TextAfterLine(FindingKind kind,
                                     const FindingSentence& sentence);

  const Charset* charset_;
  QuoteShown shown_;
  const MessageCharset* messages_;
  // Without `charset_`, for QuoteShown::kUtf8: where the system has one.
  std::unique_ptr<Decoder> utf8_;
  std::string file_;  // the last file reported on
  // The report being made: the file's name quoted and ":", then the rest,
  // written in place.
  std::string report_;
  std::size_t file_size_ = 0;  // of the quoted name and ":"
  struct KindText {
    const char* pattern;  // untranslated
    FormatPattern after_line;
  };
  std::array<std::vector<KindText>, kFindingKinds.size()> texts_;
};
