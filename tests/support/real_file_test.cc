/*
 * Runs conversions on given paths and turns each outcome into a code, with helpers that set up the
 * input and look at the folder afterwards.
 */
#include "real_file_test.h"

#include <algorithm>
#include <filesystem>

#include "converter.h"
#include "in_out_error.h"
#include "output_name.h"

int CodeOfConverting(const std::string& path, Writing writing,
                     FileSystem& files) {
  try {
    if (writing == Writing::kWhole)
      ConvertTestFile(InputPlace{path, {}, {}, true},
                      OutputPlace{OutputNameFor(path), {}, {}, true}, files);
    else
      ConvertTestFile(path, files);
    return 0;
  } catch (const EInOutError& error) {
    // A wrong message marks the test failed, yet the code is still returned, as EXPECT_EQ does not
    // stop the function.
    EXPECT_EQ(error.what(), InOutErrorMessage(error.ErrorCode()));
    return error.ErrorCode();
  }
}

std::string RealFileTest::Input(const std::string& name) {
  const std::string path = dir_ / name;
  WriteFileBytes(path, kSmallTestFile);
  return path;
}

void RealFileTest::ExpectUnchanged(const std::string& path) {
  EXPECT_EQ(ReadFileBytes(path), kSmallTestFile) << path;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // The directory iterator gives names in no set order, so unsorted they could not be compared
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}
