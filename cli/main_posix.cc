// Entry point of tst2txt on POSIX systems: arguments and file names are
// bytes, passed on as they are.
#include "file_system.h"
#include "tst2txt.h"

namespace {

class PosixCommandSystem : public RealCommandSystem {
 public:
  OutputFile& out() override { return *out_; }
  OutputFile& err() override { return *err_; }
  // The shell has expanded any wildcards already.
  std::vector<std::string> Expand(const std::string& argument) override {
    return {argument};
  }

 private:
  std::unique_ptr<OutputFile> out_ = ::OpenStandardOutput();
  std::unique_ptr<OutputFile> err_ = ::OpenStandardError();
};

}  // namespace

int main(int argc, char** argv) {
  PosixCommandSystem system;
  return RunTst2txt(ProgramName(argc > 0 ? argv[0] : ""),
                    std::vector<std::string>(argv + 1, argv + argc), system);
}
