// Charsets as Windows' code pages: names looked up in MLang, the system's
// table of Internet charset names, bytes decoded by MultiByteToWideChar.
//
// MultiByteToWideChar keeps no state between calls, so a stream is handed
// to it in whole characters only: every byte is one in a single-byte code
// page, a lead byte (IsDBCSLeadByteEx) starts one of two in a double-byte
// one, and UTF-8's lead byte tells its length. Other code pages, whose
// characters run longer (GB18030) or depend on what came before, are
// refused.
#include <mlang.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "charset.h"
#include "wide_text.h"

namespace {

// Declared in mlang.h, but in none of mingw-w64's import libraries.
const IID kIidIMultiLanguage2 = {
    0xdccfc164,
    0x2b38,
    0x11d2,
    {0xb7, 0xec, 0x00, 0xc0, 0x4f, 0x8f, 0x5d, 0x9a}};

// The bytes of the character that each byte starts.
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
      const std::size_t next = size + LengthAt(bytes + size);
      if (next > available || next > limit) break;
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

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char lower, char c) {
                      return lower ==
                             std::tolower(static_cast<unsigned char>(c));
                    });
}

// The code page of a name that spells its number out: "1251", "cp1251",
// "windows-1251".
std::optional<UINT> SpelledOutCodePage(std::string_view name) {
  for (std::string_view prefix : {"cp", "windows-"}) {
    if (StartsWithIgnoringCase(name, prefix)) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  UINT code_page = 0;
  const auto [end, failure] =
      std::from_chars(name.data(), name.data() + name.size(), code_page);
  if (name.empty() || failure != std::errc() ||
      end != name.data() + name.size())
    return std::nullopt;
  return code_page;
}

// The code page MLang gives the charset name ("koi8-u", "utf-8", ...).
std::optional<UINT> MlangCodePage(const std::string& name) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<UINT> code_page;
  IMultiLanguage2* languages = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_CMultiLanguage, nullptr,
                                   CLSCTX_INPROC_SERVER, kIidIMultiLanguage2,
                                   reinterpret_cast<void**>(&languages)))) {
    BSTR charset = ::SysAllocString(Utf8ToWide(name).c_str());
    MIMECSETINFO info;
    if (charset != nullptr &&
        SUCCEEDED(languages->GetCharsetInfo(charset, &info)))
      code_page = info.uiInternetEncoding;
    ::SysFreeString(charset);
    languages->Release();
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return code_page;
}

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

// One byte a character, or two from a lead byte on.
CharacterLengths CodePageLengths(UINT code_page) {
  CharacterLengths lengths;
  for (int byte = 0; byte < 256; ++byte)
    lengths[byte] =
        ::IsDBCSLeadByteEx(code_page, static_cast<BYTE>(byte)) ? 2 : 1;
  return lengths;
}

}  // namespace

std::unique_ptr<Charset> FindSystemCharset(const std::string& name,
                                           std::string* error) {
  std::optional<UINT> code_page = SpelledOutCodePage(name);
  const bool spelled_out = code_page.has_value();
  if (!spelled_out) code_page = MlangCodePage(name);
  if (!code_page || (spelled_out && !::IsValidCodePage(*code_page))) {
    *error = "unknown charset '" + name + "'";
    return nullptr;
  }
  const std::string refused = "charset '" + name + "' (code page " +
                              std::to_string(*code_page) + ") not supported: ";
  CPINFO info;
  if (!::IsValidCodePage(*code_page) || !::GetCPInfo(*code_page, &info)) {
    // UTF-16 and UTF-32 have names, but no code page that decodes bytes.
    *error = refused + "Windows does not decode it from bytes";
    return nullptr;
  }
  if (*code_page == CP_UTF8)
    return std::make_unique<CodePageCharset>(*code_page, Utf8Lengths());
  if (info.MaxCharSize > 2) {
    *error = refused + "its characters run to more than two bytes";
    return nullptr;
  }
  return std::make_unique<CodePageCharset>(*code_page,
                                           CodePageLengths(*code_page));
}
