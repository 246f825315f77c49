// Charsets as the C library's iconv knows them.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "charset.h"
#include "charset_table.h"
#include "in_out_error.h"
#include "translation.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

class IconvDecoder : public Decoder {
 public:
  explicit IconvDecoder(iconv_t converter) : converter_(converter) {}
  ~IconvDecoder() override { iconv_close(converter_); }
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;

  Stop Decode(const char** in, const char* in_end, char** out,
              char* out_end) override {
    // iconv's input is not const, but it only reads it.
    char* from = const_cast<char*>(*in);
    std::size_t from_left = in_end - *in;
    std::size_t to_left = out_end - *out;
    const std::size_t result =
        iconv(converter_, &from, &from_left, out, &to_left);
    *in = from;
    if (result != kFailed) return Stop::kInputEnd;
    switch (errno) {
      case E2BIG: return Stop::kOutputFull;
      case EINVAL: return Stop::kIncomplete;
      default: return Stop::kInvalid;  // EILSEQ
    }
  }

  // A charset that combines characters (CP1255, CP1258) holds the last one
  // back until it knows the next.
  Stop Finish(char** out, char* out_end) override {
    std::size_t to_left = out_end - *out;
    if (iconv(converter_, nullptr, nullptr, out, &to_left) == kFailed &&
        errno == E2BIG)
      return Stop::kOutputFull;
    return Stop::kInputEnd;
  }

 private:
  iconv_t converter_;
};

class IconvCharset : public Charset {
 public:
  explicit IconvCharset(const std::string& name) : name_(name) {}

  std::unique_ptr<Decoder> NewDecoder() const override {
    // Find has opened this converter once already: only a lack of
    // resources can keep it from opening now.
    const iconv_t converter = iconv_open("UTF-8", name_.c_str());
    if (converter == kNoConverter) throw EInOutError(kNotEnoughMemory);
    return std::make_unique<IconvDecoder>(converter);
  }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<Charset> FindSystemCharset(const CharsetEntry& entry,
                                           std::string* error) {
  const iconv_t converter = iconv_open("UTF-8", entry.iconv);
  if (converter == kNoConverter) {
    // A C library built without that converter.
    const std::string why = std::strerror(errno);
    // TRANSLATORS: the charset's name, and the system's words for why it
    // has no converter for it.
    *error = Format(_("charset \"%s\": %s"), {entry.name, why});
    return nullptr;
  }
  iconv_close(converter);
  return std::make_unique<IconvCharset>(entry.iconv);
}
