#include "charset.h"

#include <iterator>

#include "quoted_name.h"

namespace {

// Whether each ASCII byte, decoded alone, is that character alone. A byte
// that shifts state (ESC of ISO-2022, "+" of UTF-7) or is half a character
// (UTF-16) decodes to something else or to nothing.
bool KeepsAscii(const Charset& charset) {
  for (int byte = 0; byte < 0x80; ++byte) {
    const char in = static_cast<char>(byte);
    const char* from = &in;
    char out[Decoder::kMinRoom];
    char* to = out;
    const std::unique_ptr<Decoder> decoder = charset.NewDecoder();
    if (decoder->Decode(&from, &in + 1, &to, std::end(out)) !=
            Decoder::Stop::kInputEnd ||
        decoder->Finish(&to, std::end(out)) != Decoder::Stop::kInputEnd ||
        to != out + 1 || out[0] != in)
      return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Charset> Charset::Find(const std::string& name,
                                       std::string* error) {
  // No charset's name holds a control character, though iconv passes over
  // one ("utf-8\n" is UTF-8 to it): refused, and shown quoted, the name
  // keeps the message on one line.
  if (QuotedName(name) != name) {
    *error = "unknown charset " + QuotedName(name);
    return nullptr;
  }
  std::unique_ptr<Charset> charset = FindSystemCharset(name, error);
  if (charset != nullptr && !KeepsAscii(*charset)) {
    *error = "charset '" + name +
             "' not supported: ASCII characters are not single bytes of "
             "their own in it";
    return nullptr;
  }
  return charset;
}
