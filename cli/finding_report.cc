/*
 * Builds the one-line report of a finding: its excerpt is decoded to UTF-8 in memory if a charset
 * is given, then escaped, and set among the file name, line number and kind.
 */
#include "finding_report.h"

#include <memory>

#include "charset.h"
#include "quoted_name.h"
#include "utf8_output.h"

namespace {

// Gathers what is written to it.
class TextOutput : public OutputFile {
 public:
  explicit TextOutput(std::string* text) : text_(text) {}
  void Write(const char* data, std::size_t size) override {
    text_->append(data, size);
  }
  void Close() override {}

 private:
  // Not owned: the string must outlive this object.
  std::string* text_;
};

std::string Decoded(const std::string& bytes, const Charset& charset) {
  std::string text;
  Utf8Output decoding(charset, std::make_unique<TextOutput>(&text));
  decoding.Write(bytes.data(), bytes.size());
  decoding.Close();
  return text;
}

// Control characters as \xNN, and with `ascii_only` every byte past ASCII.
std::string Escaped(const std::string& text, bool ascii_only) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    // Where char is signed, 0xE9 would be negative, count as a control character and index kDigits
    // out of bounds.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (ascii_only && byte >= 0x80)) {
      // High four bits first: a tab, 0x09, becomes \x09.
      shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::string FindingReport(const std::string& file, const Finding& finding,
                          const Charset* charset) {
  // Escaping follows decoding, so it sees characters rather than the charset's raw bytes; decoded
  // text keeps its bytes past ASCII, being UTF-8 by then.
  const std::string shown =
      charset ? Escaped(Decoded(finding.excerpt, *charset), false)
              : Escaped(finding.excerpt, true);
  return QuotedName(file) + ":" + std::to_string(finding.line) + ": " +
         (IsNote(finding.kind) ? "note: " : "warning: ") +
         TextOf(finding, shown) + " [" + std::string(NameOf(finding.kind)) +
         "]\n";
}
