// Charsets as Windows' code pages, decoded by MultiByteToWideChar.
//
// MultiByteToWideChar keeps no state between calls, so a stream is handed
// to it in whole characters only: every byte is one in a single-byte code
// page, and UTF-8's lead byte tells its length. A byte that the charset
// does not define is marked as no character at all, so that it becomes
// U+FFFD as iconv has it: Windows decodes some of them into others (ASCII's
// 0xD0 into "P", windows-1251's 0x98 into the C1 control U+0098).
#include <windows.h>

#include <algorithm>
#include <array>

#include "charset.h"
#include "charset_table.h"
#include "translation.h"

namespace {

// The bytes of the character that each byte starts; 0 for a byte that is
// no character of the charset.
using CharacterLengths = std::array<unsigned char, 256>;

class CodePageDecoder : public Decoder {
 public:
  CodePageDecoder(UINT code_page, const CharacterLengths& lengths)
      : code_page_(code_page), lengths_(lengths) {}

  Stop Decode(const char** in, const char* in_end, char** out,
              char* out_end) override {
    while (*in != in_end) {
      const std::size_t available = in_end - *in;
      const std::size_t room = out_end - *out;
      const std::size_t first = LengthAt(*in);
      if (first == 0) return Stop::kInvalid;
      if (first > available) return Stop::kIncomplete;
      if (first * kUtf8PerByte > room) return Stop::kOutputFull;
      const std::size_t size = WholeCharacters(
          *in, available, std::min(slice_limit_, room / kUtf8PerByte));
      const int wide = ::MultiByteToWideChar(
          code_page_, MB_ERR_INVALID_CHARS, *in, static_cast<int>(size),
          wide_.data(), static_cast<int>(wide_.size()));
      if (wide == 0) {
        if (size == first) return Stop::kInvalid;
        // Some bytes in the slice are no character: go on a character at a
        // time to find it, and in ever longer slices again after it.
        slice_limit_ = 1;
        continue;
      }
      slice_limit_ = std::min(slice_limit_ * 2, wide_.size());
      *out += ::WideCharToMultiByte(CP_UTF8, 0, wide_.data(), wide, *out,
                                    static_cast<int>(room), nullptr, nullptr);
      *in += size;
    }
    return Stop::kInputEnd;
  }

  Stop Finish(char**, char*) override { return Stop::kInputEnd; }

 private:
  // A byte gives at most one UTF-16 unit (UTF-8's four give two), and a
  // unit at most three bytes of UTF-8: slices are sized so that both fit.
  static constexpr std::size_t kUtf8PerByte = 3;

  std::size_t LengthAt(const char* byte) const {
    return lengths_[static_cast<unsigned char>(*byte)];
  }

  // The bytes of the whole characters from `bytes` on: the first, and more
  // while they stay within `limit`.
  std::size_t WholeCharacters(const char* bytes, std::size_t available,
                              std::size_t limit) const {
    std::size_t size = LengthAt(bytes);
    while (size < available) {
      const std::size_t length = LengthAt(bytes + size);
      const std::size_t next = size + length;
      if (length == 0 || next > available || next > limit) break;
      size = next;
    }
    return size;
  }

  UINT code_page_;
  CharacterLengths lengths_;
  std::array<wchar_t, 4096> wide_;
  std::size_t slice_limit_ = wide_.size();
};

class CodePageCharset : public Charset {
 public:
  CodePageCharset(UINT code_page, const CharacterLengths& lengths)
      : code_page_(code_page), lengths_(lengths) {}

  std::unique_ptr<Decoder> NewDecoder() const override {
    return std::make_unique<CodePageDecoder>(code_page_, lengths_);
  }

 private:
  UINT code_page_;
  CharacterLengths lengths_;
};

CharacterLengths Utf8Lengths() {
  CharacterLengths lengths;
  for (int byte = 0; byte < 256; ++byte) {
    lengths[byte] = byte >= 0xF0 && byte <= 0xF4   ? 4
                    : byte >= 0xE0 && byte <= 0xEF ? 3
                    : byte >= 0xC2 && byte <= 0xDF ? 2
                                                   : 1;
  }
  return lengths;
}

// One byte a character, but for the bytes from 0x80 up that the code page
// does not define, or decodes into ASCII or (unless it has them) into a C1
// control.
CharacterLengths SingleByteLengths(const CharsetEntry& entry) {
  CharacterLengths lengths;
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t wide = 0;
    const bool decoded =
        byte < 0x80 ||
        (::MultiByteToWideChar(entry.code_page, MB_ERR_INVALID_CHARS, &in, 1,
                               &wide, 1) == 1 &&
         wide >= 0x80 && (entry.c1_controls || wide > 0x9F));
    lengths[byte] = decoded ? 1 : 0;
  }
  return lengths;
}

}  // namespace

std::unique_ptr<Charset> FindSystemCharset(const CharsetEntry& entry,
                                           std::string* error) {
  if (!::IsValidCodePage(entry.code_page)) {
    // A Windows installed without that code page.
    // TRANSLATORS: the charset's name, and the number of its Windows code
    // page.
    *error = Format(_("charset \"%s\" (code page %d) is not installed"),
                    {entry.name, std::to_string(entry.code_page)});
    return nullptr;
  }
  return std::make_unique<CodePageCharset>(entry.code_page,
                                           entry.use == CharsetEntry::Use::kUtf8
                                               ? Utf8Lengths()
                                               : SingleByteLengths(entry));
}
