#include "finding_report.h"

#include <memory>
#include <string_view>

#include "charset.h"
#include "quoted_name.h"
#include "translation.h"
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
  std::string* text_;
};

std::string Decoded(const std::string& bytes, const Charset& charset) {
  std::string text;
  Utf8Output decoding(charset, std::make_unique<TextOutput>(&text));
  decoding.Write(bytes.data(), bytes.size());
  decoding.Close();
  return text;
}

void AppendHex(unsigned char byte, std::string* shown) {
  static const char kDigits[] = "0123456789ABCDEF";
  *shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// Control characters as \xNN: C0, DEL, and C1 in UTF-8 (U+0080 to U+009F,
// "\xC2\x80" to "\xC2\x9F", as a terminal takes them); with `ascii_only`,
// every byte past ASCII.
std::string Escaped(std::string_view text, bool ascii_only) {
  std::string shown;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool c1 = !ascii_only && byte == 0xC2 && at + 1 < text.size() &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (c1) {
      AppendHex(byte, &shown);
      AppendHex(static_cast<unsigned char>(text[++at]), &shown);
    } else if (byte < 0x20 || byte == 0x7F || (ascii_only && byte >= 0x80)) {
      AppendHex(byte, &shown);
    } else {
      shown += text[at];
    }
  }
  return shown;
}

// `bytes` as they are where they are UTF-8, as the system's converter
// finds it, and each byte that is not as \xNN; a character that `cut`
// bytes end inside is left off, as the quote goes on ("...").
std::string Utf8OrEscaped(const std::string& bytes, bool cut) {
  std::string unused;
  const std::unique_ptr<Charset> utf8 = Charset::Find("utf-8", &unused);
  if (utf8 == nullptr) return Escaped(bytes, true);
  const std::unique_ptr<Decoder> decoder = utf8->NewDecoder();
  std::string out(bytes.size() + Decoder::kMinRoom, '\0');
  std::string shown;
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  while (in != end) {
    char* to = out.data();
    const Decoder::Stop stop =
        decoder->Decode(&in, end, &to, out.data() + out.size());
    shown += Escaped(std::string_view(out.data(), to - out.data()), false);
    if (stop == Decoder::Stop::kIncomplete && cut) break;
    if (stop == Decoder::Stop::kInvalid || stop == Decoder::Stop::kIncomplete) {
      AppendHex(static_cast<unsigned char>(*in++), &shown);
    }
  }
  return shown;
}

std::string Shown(const Finding& finding, const Charset* charset,
                  QuoteShown shown) {
  if (charset) return Escaped(Decoded(finding.excerpt, *charset), false);
  if (shown == QuoteShown::kUtf8)
    return Utf8OrEscaped(finding.excerpt, finding.line_cut);
  return Escaped(finding.excerpt, true);
}

}  // namespace

std::string FindingReport(const std::string& file, const Finding& finding,
                          const Charset* charset, QuoteShown shown) {
  const FindingText text = TextPartsOf(finding, Shown(finding, charset, shown));
  // The frame, "warning:" or "note:" and the name stay as they are in every
  // language, for editors and scripts to read; the text is translated.
  return QuotedName(file) + ":" + std::to_string(finding.line) + ": " +
         (IsNote(finding.kind) ? "note: " : "warning: ") +
         Format(Translate(text.pattern), text.args) + " [" +
         std::string(NameOf(finding.kind)) + "]\n";
}
