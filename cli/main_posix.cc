// Entry point of tst2txt on POSIX systems: arguments and file names are
// bytes, passed on as they are.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "file_system.h"
#include "finding_report.h"
#include "in_out_error.h"
#include "translation.h"
#include "tst2txt.h"

namespace {

// Started with a standard stream closed (`tst2txt a.tst >&-`), the first
// file the program opens would take its number, and what is printed would
// land in that file: a test file opened as descriptor 1 is then its own
// standard output. Each closed one is given /dev/null to hold its number.
// Returns whether `fd` was closed.
bool HoldIfClosed(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  const int null =
      ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
  return true;
}

// A standard stream that was closed at the start: writing to it fails, as
// it would have on the closed descriptor, rather than vanishing into
// /dev/null.
class ClosedStream : public OutputFile {
 public:
  void Write(const char*, std::size_t) override {
    throw EInOutError(kInvalidHandle);
  }
  void Close() override {}
};

// Standard input that was closed at the start: reading it fails, as it
// would have, rather than reading /dev/null's nothing as an empty file.
class ClosedInput : public InputFile {
 public:
  std::size_t Read(char*, std::size_t) override {
    throw EInOutError(kInvalidHandle);
  }
  void Close() override {}
};

// The locale's charset (LC_CTYPE, from the environment), as
// nl_langinfo names it, without making the locale the program's own.
std::string LocaleCharset() {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t{});
  if (!locale) return "";
  std::string codeset = ::nl_langinfo_l(CODESET, locale);
  ::freelocale(locale);
  return codeset;
}

bool IsUtf8(std::string_view codeset) {
  return codeset == "UTF-8" || codeset == "utf8";
}

// A charset of messages that iconv writes in.
class IconvMessageCharset : public MessageCharset {
 public:
  explicit IconvMessageCharset(iconv_t from_utf8) : from_utf8_(from_utf8) {}
  ~IconvMessageCharset() override { ::iconv_close(from_utf8_); }
  IconvMessageCharset(const IconvMessageCharset&) = delete;
  IconvMessageCharset& operator=(const IconvMessageCharset&) = delete;

  std::optional<std::string> Encode(std::string_view character) const override {
    char encoded[16];
    // iconv's input is not const, but it only reads it.
    char* in = const_cast<char*>(character.data());
    std::size_t in_left = character.size();
    char* out = encoded;
    std::size_t out_left = sizeof encoded;
    // A character the charset lacks fails (EILSEQ), where glibc has no
    // "//TRANSLIT" to stand in for it; any other count than 0 is a
    // character written as another.
    const std::size_t result =
        ::iconv(from_utf8_, &in, &in_left, &out, &out_left);
    ::iconv(from_utf8_, nullptr, nullptr, &out, &out_left);
    if (result != 0 || in_left != 0) return std::nullopt;
    return std::string(encoded, out - encoded);
  }

 private:
  iconv_t from_utf8_;
};

class PosixCommandSystem : public RealCommandSystem {
 public:
  PosixCommandSystem(bool in_closed, bool out_closed, bool err_closed)
      : in_closed_(in_closed),
        out_closed_(out_closed),
        out_(Stream(out_closed, ::OpenStandardOutput())),
        err_(Stream(err_closed, ::OpenStandardError())) {}

  OutputFile& out() override { return *out_; }
  OutputFile& err() override { return *err_; }
  std::unique_ptr<InputFile> OpenStandardInput() override {
    if (in_closed_) return std::make_unique<ClosedInput>();
    return RealCommandSystem::OpenStandardInput();
  }
  std::unique_ptr<OutputFile> OpenStandardOutput(
      const InputFile& being_read) override {
    if (out_closed_) return std::make_unique<ClosedStream>();
    return RealCommandSystem::OpenStandardOutput(being_read);
  }
  // The locale's charset, looked up once: the one gettext writes the
  // translations in too.
  bool MessagesReadAsUtf8() override { return IsUtf8(Codeset()); }
  const MessageCharset* MessagesCharset() override {
    if (!messages_charset_ && !IsUtf8(Codeset()) && !Codeset().empty()) {
      const iconv_t from_utf8 = ::iconv_open(Codeset().c_str(), "UTF-8");
      if (from_utf8 != reinterpret_cast<iconv_t>(-1))
        messages_charset_ = std::make_unique<IconvMessageCharset>(from_utf8);
    }
    return messages_charset_.get();
  }
  // The shell has expanded any wildcards already.
  std::vector<std::string> Expand(const std::string& argument) override {
    return {argument};
  }

 private:
  static std::unique_ptr<OutputFile> Stream(bool closed,
                                            std::unique_ptr<OutputFile> open) {
    if (closed) return std::make_unique<ClosedStream>();
    return open;
  }

  const std::string& Codeset() {
    if (!codeset_) codeset_ = LocaleCharset();
    return *codeset_;
  }

  bool in_closed_;
  bool out_closed_;
  std::optional<std::string> codeset_;
  std::unique_ptr<MessageCharset> messages_charset_;
  std::unique_ptr<OutputFile> out_;
  std::unique_ptr<OutputFile> err_;
};

}  // namespace

int main(int argc, char** argv) {
  StartTranslation();
  const bool in_closed = HoldIfClosed(STDIN_FILENO);
  const bool out_closed = HoldIfClosed(STDOUT_FILENO);
  const bool err_closed = HoldIfClosed(STDERR_FILENO);
  PosixCommandSystem system(in_closed, out_closed, err_closed);
  return RunTst2txt(ProgramName(argc > 0 ? argv[0] : ""),
                    std::vector<std::string>(argv + 1, argv + argc), system);
}
