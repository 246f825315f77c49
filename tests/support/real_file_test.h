// What the tests of the real file layers share: a small test file in a
// fresh folder, and the conversion's outcome as a code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_system.h"
#include "temp_dir.h"

inline const std::string kSmallTestFile =
    "Title=T\r\nQuestionLine=q\r\n[End]\r\n";
inline const std::string kSmallListing = "T\r\n1.  q\r\n";

// How a conversion writes the listing beside its test file: in place, as
// the Windows program does, or replacing it only once whole, as the
// command line does (FileSystem::ReplaceOutput).
enum class Writing { kInPlace, kWhole };

// The code that converting `path` fails with (its message checked against
// the table), or 0 if it succeeds.
int CodeOfConverting(const std::string& path,
                     Writing writing = Writing::kInPlace,
                     FileSystem& files = RealFileSystem());

// The names in `folder`, sorted: to see that no file was left beside.
std::vector<std::string> NamesIn(const std::string& folder);

class RealFileTest : public testing::Test {
 protected:
  // Writes the small test file as `name` in the folder; returns its path.
  std::string Input(const std::string& name = "quiz.tst");
  void ExpectUnchanged(const std::string& path);

  TempDir dir_;
};
