#include "finding_report.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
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

// `byte` as \xNN at `to`; returns the end.
char* WriteHex(unsigned char byte, char* to) {
  static const char kDigits[] = "0123456789ABCDEF";
  to[0] = '\\';
  to[1] = 'x';
  to[2] = kDigits[byte >> 4];
  to[3] = kDigits[byte & 0xF];
  return to + 4;
}

void AppendHex(unsigned char byte, std::string* shown) {
  char hex[4];
  shown->append(hex, WriteHex(byte, hex) - hex);
}

// Control characters as \xNN: C0, DEL, and C1 in UTF-8 (U+0080 to U+009F,
// "\xC2\x80" to "\xC2\x9F", as a terminal takes them); with `ascii_only`,
// every byte past ASCII.
std::string Escaped(std::string_view text, bool ascii_only) {
  std::string shown(4 * text.size(), '\0');  // every byte as \xNN at most
  char* to = shown.data();
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool c1 = !ascii_only && byte == 0xC2 && at + 1 < text.size() &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (c1) {
      to = WriteHex(byte, to);
      to = WriteHex(static_cast<unsigned char>(text[++at]), to);
    } else if (byte < 0x20 || byte == 0x7F || (ascii_only && byte >= 0x80)) {
      to = WriteHex(byte, to);
    } else {
      *to++ = text[at];
    }
  }
  shown.resize(to - shown.data());
  return shown;
}

// `bytes` as they are where they are UTF-8, as `utf8` (the system's
// converter) finds it, and each byte that is not as \xNN; a character that
// `cut` bytes end inside is left off, as the quote goes on ("...").
std::string Utf8OrEscaped(const std::string& bytes, bool cut, Decoder& utf8) {
  std::string out(bytes.size() + Decoder::kMinRoom, '\0');
  std::string shown;
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  while (in != end) {
    char* to = out.data();
    const Decoder::Stop stop =
        utf8.Decode(&in, end, &to, out.data() + out.size());
    shown += Escaped(std::string_view(out.data(), to - out.data()), false);
    if (stop == Decoder::Stop::kIncomplete && cut) break;
    if (stop == Decoder::Stop::kInvalid || stop == Decoder::Stop::kIncomplete) {
      AppendHex(static_cast<unsigned char>(*in++), &shown);
    }
  }
  // The next quote starts a stream of its own.
  char* to = out.data();
  utf8.Finish(&to, out.data() + out.size());
  return shown;
}

// Whether `character`, one character in UTF-8, is a control character:
// C0, DEL or C1.
bool IsControl(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  return first < 0x20 || first == 0x7F ||
         (first == 0xC2 && character.size() == 2 &&
          static_cast<unsigned char>(character[1]) <= 0x9F);
}

// `bytes` decoded from `charset` a character at a time, each in the
// charset of `messages`; as \xNN of its bytes each character that it
// lacks, each control character, and each byte that begins no character
// of `charset`. A character that `cut` bytes end inside is left off.
std::string Recoded(const std::string& bytes, bool cut, const Charset& charset,
                    const MessageCharset& messages) {
  const std::unique_ptr<Decoder> decoder = charset.NewDecoder();
  char decoded[2 * Decoder::kMinRoom];
  char* const decoded_end = decoded + sizeof decoded;
  std::string shown;
  for (std::size_t at = 0; at < bytes.size();) {
    const char* const begin = bytes.data() + at;
    const char* in = begin;
    char* to = decoded;
    // One byte more at a time, until they make a character.
    Decoder::Stop stop = Decoder::Stop::kIncomplete;
    for (std::size_t length = 1;
         stop == Decoder::Stop::kIncomplete && at + length <= bytes.size();
         ++length)
      stop = decoder->Decode(&in, begin + length, &to, decoded_end);
    if (stop != Decoder::Stop::kInputEnd) {
      if (stop == Decoder::Stop::kIncomplete && cut) break;
      AppendHex(static_cast<unsigned char>(bytes[at++]), &shown);
      continue;
    }
    // A charset that combines characters holds the last one back.
    decoder->Finish(&to, decoded_end);
    const std::size_t length = in - begin;
    const std::string_view character(decoded, to - decoded);
    std::optional<std::string> encoded;
    if (!character.empty() && !IsControl(character))
      encoded = messages.Encode(character);
    if (encoded) {
      shown += *encoded;
    } else {
      for (std::size_t i = 0; i < length; ++i)
        AppendHex(static_cast<unsigned char>(bytes[at + i]), &shown);
    }
    at += length;
  }
  return shown;
}

// The most digits of a number of 64 bits.
constexpr std::size_t kNumberDigits = 20;

// Writes `number` in decimal digits, kNumberDigits at most, from `first`;
// returns their end.
char* WriteNumber(std::uint64_t number, char* first) {
  char* const last = first + kNumberDigits;
  // In 32 bits where it fits, as nearly every line number does: a seventh
  // quicker than in 64, where every digit waits on a division.
  return number <= std::numeric_limits<std::uint32_t>::max()
             ? std::to_chars(first, last, static_cast<std::uint32_t>(number))
                   .ptr
             : std::to_chars(first, last, number).ptr;
}

}  // namespace

FindingReporter::FindingReporter(const Charset* charset, QuoteShown shown,
                                 const MessageCharset* messages)
    : charset_(charset), shown_(shown), messages_(messages) {
  if (charset_ || shown_ != QuoteShown::kUtf8) return;
  std::string unused;
  if (const std::unique_ptr<Charset> utf8 = Charset::Find("utf-8", &unused))
    utf8_ = utf8->NewDecoder();
}

FindingReporter::~FindingReporter() = default;

std::string FindingReporter::Shown(const Finding& finding) {
  if (charset_ && messages_)
    return Recoded(finding.excerpt, finding.line_cut, *charset_, *messages_);
  if (charset_) return Escaped(Decoded(finding.excerpt, *charset_), false);
  if (utf8_) return Utf8OrEscaped(finding.excerpt, finding.line_cut, *utf8_);
  return Escaped(finding.excerpt, true);
}

void FindingReporter::Report(const std::string& file, const Finding& finding,
                             std::string* reports) {
  if (file != file_ || report_.empty()) {
    file_ = file;
    report_ = QuotedName(file) + ":";
    file_size_ = report_.size();
  }
  // The sentence's arguments, each as a view of what holds it.
  const FindingSentence sentence = SentenceOf(finding);
  std::array<std::string_view, FindingSentence::kMostArgs> args;
  std::array<std::array<char, kNumberDigits>, FindingSentence::kMostArgs>
      numbers;
  std::string shown;  // the line quoted, shown only in a text that quotes it
  for (std::size_t i = 0; i < sentence.arg_count; ++i) {
    const FindingSentence::Arg& arg = sentence.args[i];
    switch (arg.is) {
      case FindingSentence::Arg::Is::kQuotedLine:
        shown = Shown(finding);
        if (finding.line_cut) shown += kLineCutMark;
        args[i] = shown;
        break;
      case FindingSentence::Arg::Is::kNumber:
        args[i] = std::string_view(
            numbers[i].data(),
            WriteNumber(arg.number, numbers[i].data()) - numbers[i].data());
        break;
      case FindingSentence::Arg::Is::kText: args[i] = arg.text; break;
    }
  }
  // Made whole after the file's quoted name, then appended at once.
  const FormatPattern& text = TextAfterLine(finding.kind, sentence);
  const std::span filled(args.data(), sentence.arg_count);
  const std::size_t size = file_size_ + kNumberDigits + text.FilledSize(filled);
  if (report_.size() < size) report_.resize(size);
  char* const start = report_.data();
  const char* const end =
      text.WriteFilled(filled, WriteNumber(finding.line, start + file_size_));
  reports->append(start, end - start);
}

const FormatPattern& FindingReporter::TextAfterLine(
    FindingKind kind, const FindingSentence& sentence) {
  std::vector<KindText>& texts = texts_[static_cast<std::size_t>(kind)];
  for (const KindText& text : texts) {
    if (text.pattern == sentence.pattern) return text.after_line;
  }
  // The frame, "warning:" or "note:" and the name stay as they are in every
  // language, for editors and scripts to read; the text is translated.
  const std::string name = " [" + std::string(NameOf(kind)) + "]\n";
  texts.push_back(
      {sentence.pattern,
       FormatPattern(Translate(sentence.pattern), sentence.arg_count,
                     IsNote(kind) ? ": note: " : ": warning: ", name)});
  return texts.back().after_line;
}
