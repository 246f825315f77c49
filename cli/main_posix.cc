// Entry point of tst2txt on POSIX systems: arguments and file names are
// bytes, passed on as they are.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "file_system.h"
#include "in_out_error.h"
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
  // The locale's charset (LC_CTYPE, from the environment), looked up once
  // without making it the program's own.
  bool MessagesReadAsUtf8() override {
    if (!utf8_messages_) {
      const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t{});
      const std::string_view codeset =
          locale ? ::nl_langinfo_l(CODESET, locale) : "";
      utf8_messages_ = codeset == "UTF-8" || codeset == "utf8";
      if (locale) ::freelocale(locale);
    }
    return *utf8_messages_;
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

  bool in_closed_;
  bool out_closed_;
  std::optional<bool> utf8_messages_;
  std::unique_ptr<OutputFile> out_;
  std::unique_ptr<OutputFile> err_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool in_closed = HoldIfClosed(STDIN_FILENO);
  const bool out_closed = HoldIfClosed(STDOUT_FILENO);
  const bool err_closed = HoldIfClosed(STDERR_FILENO);
  PosixCommandSystem system(in_closed, out_closed, err_closed);
  return RunTst2txt(ProgramName(argc > 0 ? argv[0] : ""),
                    std::vector<std::string>(argv + 1, argv + argc), system);
}
