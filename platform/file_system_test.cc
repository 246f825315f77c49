// The real file layers of every system, alike: what FileSystem promises
// whatever the system underneath.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_system.h"
#include "real_file_test.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using FileSystemTest = RealFileTest;

// The command line's way: the listing is written beside the old one, or
// with no name where there is none, and takes its name only once whole.
// Until then, and if it never is, the name holds what it held, and nothing
// is left beside it.
TEST_F(FileSystemTest, AReplacedListingKeepsTheOldUntilTheNewIsWhole) {
  const std::string input = Input();
  const std::string listing = dir_ / "quiz.txt";
  for (const bool old_there : {false, true}) {
    for (const bool closed : {false, true}) {
      SCOPED_TRACE(old_there ? "an old listing" : "no listing");
      SCOPED_TRACE(closed ? "closed" : "given up");
      fs::remove(listing);
      if (old_there) WriteFileBytes(listing, "old listing\r\n");
      const std::vector<std::string> before = NamesIn(dir_ / "");
      std::unique_ptr<InputFile> file = RealFileSystem().OpenInput(input);
      std::unique_ptr<OutputFile> output =
          RealFileSystem().ReplaceOutput({listing, {}, {}}, *file);
      output->Write("new\r\n", 5);
      EXPECT_EQ(FileExists(listing), old_there);
      if (old_there) {
        EXPECT_EQ(ReadFileBytes(listing), "old listing\r\n");
      }
      if (closed) output->Close();
      output.reset();
      if (closed) {
        EXPECT_EQ(ReadFileBytes(listing), "new\r\n");
        EXPECT_EQ(NamesIn(dir_ / ""),
                  (std::vector<std::string>{"quiz.tst", "quiz.txt"}));
      } else {
        EXPECT_EQ(NamesIn(dir_ / ""), before);
        if (old_there) {
          EXPECT_EQ(ReadFileBytes(listing), "old listing\r\n");
        }
      }
    }
  }
  ExpectUnchanged(input);
}

}  // namespace
