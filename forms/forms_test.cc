// The parts of the form layer that need no user: names, paths and texts.
// The dialogs and windows themselves are driven by the end-to-end tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "application.h"
#include "file_queries.h"
#include "open_dialog.h"
#include "scaling.h"
#include "wide_text.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test. (The tests' shared TempDir cannot be linked
// here: its FileExists is a different function of the same name.)
class Folder {
 public:
  Folder()
      : path_(fs::temp_directory_path() /
              ("tst2txt-forms-" + std::to_string(::GetCurrentProcessId()))) {
    fs::remove_all(path_);
    fs::create_directory(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const {
    return WideToUtf8((path_ / Utf8ToWide(name)).wstring());
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// "Тест 测验": no single ANSI code page holds both scripts.
const std::string kFarName =
    "\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82 \xE6\xB5\x8B\xE9\xAA\x8C";

TEST(ApplicationTitleTest, FromTheExecutableName) {
  const struct {
    std::string path;
    std::string title;
  } cases[] = {
      {"C:\\Program Files\\Tst2Txt.exe", "Tst2txt"},
      {"C:\\bin\\tst2txt.exe", "tst2txt"},
      {"CONVERT.EXE", "Convert"},
      {"C:\\a.b\\quiz.part1.exe", "quiz"},  // the first letter stays as it is
      {"D:/x/Name", "Name"},
      {"C:\\\xD0\x9F\xD0\xA0\xD0\x9E\xD0\x93.exe",  // ПРОГ.exe
       "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3"},         // Прог
      {"C:\\X.exe", "X"},
      {"C:\\.exe", ""},
  };
  for (const auto& test : cases)
    EXPECT_EQ(ApplicationTitleFor(test.path), test.title) << test.path;
}

TEST(OpenDialogTest, FilterPairsEndInTwoNuls) {
  EXPECT_EQ(FilterForDialog("Test file|*.tst"),
            std::wstring(L"Test file\0*.tst\0\0", 17));
}

TEST(WideTextTest, RoundTripsNamesOutsideTheAnsiCodePage) {
  EXPECT_EQ(Utf8ToWide(kFarName), L"\u0422\u0435\u0441\u0442 \u6d4b\u9a8c");
  EXPECT_EQ(WideToUtf8(Utf8ToWide(kFarName)), kFarName);
  EXPECT_EQ(Utf8ToWide(""), L"");
}

TEST(FileQueriesTest, FileExistsOnlyForFiles) {
  Folder dir;
  std::ofstream(fs::path(Utf8ToWide(dir / (kFarName + ".tst")))) << "x";
  fs::create_directory(dir.path() / "folder.tst");
  EXPECT_TRUE(FileExists(dir / (kFarName + ".tst")));
  EXPECT_FALSE(FileExists(dir / "folder.tst"));
  EXPECT_FALSE(FileExists(dir / "missing.tst"));
  EXPECT_FALSE(FileExists(dir / "missing\\quiz.tst"));
  EXPECT_FALSE(FileExists(""));
}

TEST(FileQueriesTest, CurrentDirIsAFullPath) {
  Folder dir;
  const auto before = fs::current_path();
  fs::current_path(dir.path());
  const std::string current = GetCurrentDir();
  fs::current_path(before);
  EXPECT_TRUE(fs::path(Utf8ToWide(current)).is_absolute()) << current;
  EXPECT_TRUE(fs::equivalent(Utf8ToWide(current), dir.path())) << current;
}

// The main form's stored bounds (200, 104, 435 x 300 at 96 DPI) on the
// screens of Windows' usual scale settings, and its font's height.
TEST(ScalingTest, StoredBoundsFollowTheScreensDpi) {
  const FormBounds stored = {200, 104, 435, 300};
  const struct {
    int dpi;
    FormBounds bounds;
    int font_height;  // of -11 at 96
  } cases[] = {
      {96, {200, 104, 435, 300}, -11},   // 100 %: the stored bounds
      {120, {250, 130, 544, 375}, -14},  // 125 %: 543.75, 13.75 rounded
      {144, {300, 156, 653, 450}, -17},  // 150 %: 652.5, 16.5 away from 0
      {168, {350, 182, 761, 525}, -19},  // 175 %: 761.25, 19.25
      {192, {400, 208, 870, 600}, -22},  // 200 %
      {72, {150, 78, 326, 225}, -8},     // smaller: 326.25, 8.25
  };
  for (const auto& test : cases) {
    EXPECT_EQ(ScaledBounds(stored, test.dpi, kDesignDpi), test.bounds)
        << test.dpi << " DPI";
    EXPECT_EQ(ScaledLength(-11, test.dpi, kDesignDpi), test.font_height)
        << test.dpi << " DPI";
    // As Windows' own MulDiv rounds.
    EXPECT_EQ(ScaledLength(435, test.dpi, kDesignDpi),
              ::MulDiv(435, test.dpi, kDesignDpi))
        << test.dpi << " DPI";
    EXPECT_EQ(ScaledLength(-11, test.dpi, kDesignDpi),
              ::MulDiv(-11, test.dpi, kDesignDpi))
        << test.dpi << " DPI";
  }
}

}  // namespace
