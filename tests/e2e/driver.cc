// End-to-end tests of the Windows program: each case starts Tst2Txt.exe in
// a folder of its own, works its open-file dialog and message boxes as a
// person would, and checks what the boxes say, the main window, the exit
// code and the files. Runs on Windows, or under Wine with a display.
//   e2e_driver --app=PATH\Tst2Txt.exe [--prepared=FOLDER] [gtest flags]
// FOLDER holds quiz.tst beside a quiz.txt that cannot be written, made
// ready from outside (see run_e2e.sh).
//   e2e_driver --app=PATH --pose=FOLDER --signals=DIR
// runs no tests but holds the program still for screenshots (pose.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case_folder.h"
#include "pose.h"
#include "program.h"
#include "ui.h"

namespace {

namespace fs = std::filesystem;

std::wstring g_app;
std::wstring g_prepared;

constexpr DWORD kEndedByFormCreate = 255;

// "Квіз" in Windows-1251: bytes that must reach the listing untouched.
const std::string kTestFile =
    "[Test]\r\nTitle=\xCA\xE2\xB3\xE7\r\n[Question]\r\n"
    "QuestionLine=What is\r\nQuestionLine=  2+2?\r\nAnswer1=4\r\n[End]\r\n";
const std::string kListing = "\xCA\xE2\xB3\xE7\r\n1.  What is 2+2?\r\n";

const wchar_t kCannotOpen[] =
    L"\u041d\u0435 \u043c\u043e\u0436\u0443 \u0432\u0456\u0434\u043a\u0440"
    L"\u0438\u0442\u0438 \u0444\u0430\u0439\u043b!";  // Не можу відкрити файл!
const wchar_t kFilePrefix[] = L"\u0424\u0430\u0439\u043b ";  // "Файл "
const wchar_t kMadeSuffix[] =
    L" \u0443\u0441\u043f\u0456\u0448\u043d\u043e \u0441\u0444\u043e\u0440"
    L"\u043c\u043e\u0432\u0430\u043d\u043e...";  // " успішно сформовано..."

// "Тест 测验": no single ANSI code page holds both scripts.
const wchar_t kFarName[] = L"\u0422\u0435\u0441\u0442 \u6d4b\u9a8c";

std::wstring Describe(IconKind icon) {
  switch (icon) {
    case IconKind::kError: return L"error";
    case IconKind::kInformation: return L"information";
    case IconKind::kOther: return L"other";
    default: return L"none";
  }
}

// A standard box: one OK button, centred on the screen.
void ExpectBox(const MessageBoxView& box, const std::wstring& caption,
               const std::wstring& text, IconKind icon) {
  EXPECT_EQ(box.caption, caption);
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(Describe(box.icon), Describe(icon));
  EXPECT_EQ(box.buttons, 1);
  EXPECT_EQ(box.first_button, L"OK");
  const LONG middle_x = (box.rect.left + box.rect.right) / 2;
  const LONG middle_y = (box.rect.top + box.rect.bottom) / 2;
  EXPECT_NEAR(middle_x, ::GetSystemMetrics(SM_CXSCREEN) / 2, 2);
  EXPECT_NEAR(middle_y, ::GetSystemMetrics(SM_CYSCREEN) / 2, 2);
}

bool IsOrdinaryWindow(HWND window) {
  return !IsOpenDialog(window) && !IsMessageBox(window);
}

// The box the program shows now, read, then closed with OK. Its program
// must show no other window meanwhile.
MessageBoxView AnswerBox(const Program& program) {
  const HWND box = WaitForMessageBox(program.id());
  if (!box) {
    ADD_FAILURE() << "no message box came";
    return {};
  }
  MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(WaitForWindow(program.id(), IsOrdinaryWindow, 0), nullptr)
      << "a window is shown beside the box";
  Press(box, IDOK);
  return view;
}

HWND OpenDialogOf(const Program& program) {
  const HWND dialog = WaitForOpenDialog(program.id());
  EXPECT_NE(dialog, nullptr) << "no open-file dialog came";
  return dialog;
}

// Types `name` into the dialog and presses Open.
void Choose(const Program& program, const std::wstring& name) {
  if (const HWND dialog = OpenDialogOf(program)) {
    TypeFileName(dialog, name);
    PressToClose(dialog, IDOK);
  }
}

struct SuccessCase {
  const char* what;
  std::wstring test_file;
  std::wstring arguments;
  std::wstring listing;
};

void PrintTo(const SuccessCase& test, std::ostream* out) { *out << test.what; }

class ConvertsTest : public testing::TestWithParam<SuccessCase> {};

TEST_P(ConvertsTest, ReportsTheListingAndEndsWith255) {
  const SuccessCase& test = GetParam();
  CaseFolder folder;
  folder.Write(test.test_file, kTestFile);
  folder.Write(L"other.tst", kTestFile);
  auto expected = folder.Contents();
  expected[test.listing] = kListing;

  Program program(g_app, folder.path().wstring(), test.arguments);
  Choose(program, test.test_file);
  const std::wstring listing = (folder.path() / test.listing).wstring();
  ExpectBox(AnswerBox(program), L"Information",
            kFilePrefix + listing + kMadeSuffix, IconKind::kInformation);
  EXPECT_EQ(program.WaitForExit(), kEndedByFormCreate);
  EXPECT_EQ(folder.Contents(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, ConvertsTest,
    testing::Values(
        SuccessCase{"FirstDotNamesTheListing", L"quiz.part1.tst", L"",
                    L"quiz.txt"},
        // Arguments name another file and ask for help: both are ignored.
        SuccessCase{"ArgumentsChangeNothing", L"quiz.tst",
                    L"other.tst --help /?", L"quiz.txt"},
        SuccessCase{"NameOutsideTheAnsiCodePage",
                    std::wstring(kFarName) + L".tst", L"",
                    std::wstring(kFarName) + L".txt"}),
    [](const testing::TestParamInfo<SuccessCase>& info) {
      return std::string(info.param.what);
    });

struct RefusalCase {
  const char* what;
  std::wstring typed;  // empty: the user cancels
};

void PrintTo(const RefusalCase& test, std::ostream* out) { *out << test.what; }

class CannotOpenTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(CannotOpenTest, SaysSoAndEndsWith255) {
  const RefusalCase& test = GetParam();
  CaseFolder folder;
  folder.Write(L"quiz.tst", kTestFile);
  folder.MakeFolder(L"folder.tst");
  const auto before = folder.Contents();

  Program program(g_app, folder.path().wstring());
  const HWND dialog = OpenDialogOf(program);
  ASSERT_NE(dialog, nullptr);
  if (test.typed.empty()) {
    PressToClose(dialog, IDCANCEL);
  } else {
    TypeFileName(dialog, test.typed);
    Press(dialog, IDOK);  // a folder's name keeps the dialog open
  }
  if (test.typed == L"folder.tst") {
    // The dialog opens a folder rather than hand it back as the choice;
    // the user then cancels.
    const fs::path inside = folder.path() / test.typed;
    for (int i = 0; i < 100; ++i) {
      if (FolderOf(dialog, program.process()) == inside.wstring()) break;
      ::Sleep(50);
    }
    EXPECT_EQ(FolderOf(dialog, program.process()), inside.wstring());
    PressToClose(dialog, IDCANCEL);
  } else if (!test.typed.empty()) {
    WaitUntilGone(dialog);
  }
  ExpectBox(AnswerBox(program), L"Error", kCannotOpen, IconKind::kError);
  EXPECT_EQ(program.WaitForExit(), kEndedByFormCreate);
  EXPECT_EQ(folder.Contents(), before);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, CannotOpenTest,
                         testing::Values(RefusalCase{"Cancel", L""},
                                         RefusalCase{"MissingFile",
                                                     L"missing.tst"},
                                         RefusalCase{"Folder", L"folder.tst"}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.what);
                         });

// The program under test is the build it claims to be: the driver comes
// from the same build, and the shipped 32-bit program runs as 32-bit code
// beside a 64-bit system, as on a 64-bit Windows. A setup that quietly
// starts another build fails here.
TEST(ProgramTest, RunsAsTheCodeItWasBuiltAs) {
  CaseFolder folder;
  Program program(g_app, folder.path().wstring());
  BOOL wow64 = FALSE;
  ASSERT_TRUE(::IsWow64Process(program.process(), &wow64));
  EXPECT_EQ(wow64 != FALSE, sizeof(void*) == 4)
      << "a " << sizeof(void*) * 8 << "-bit build, run with WoW64 "
      << (wow64 ? "on" : "off");
  if (const HWND dialog = OpenDialogOf(program)) PressToClose(dialog, IDCANCEL);
  AnswerBox(program);
  EXPECT_EQ(program.WaitForExit(), kEndedByFormCreate);
}

// A file error escapes the conversion: the application reports it under its
// title, then the empty main form stays until the user closes it.
void ExpectFileErrorReport(const fs::path& folder_path,
                           const std::wstring& chosen,
                           const std::wstring& message) {
  Program program(g_app, folder_path.wstring());
  Choose(program, chosen);
  ExpectBox(AnswerBox(program), L"Tst2txt", message, IconKind::kError);

  const HWND form = WaitForWindow(program.id(), IsOrdinaryWindow);
  ASSERT_NE(form, nullptr) << "no main window came";
  EXPECT_EQ(TextOf(form), L"Form1");
  const RECT rect = RectOf(form);
  EXPECT_EQ(rect.left, 200);
  EXPECT_EQ(rect.top, 104);
  EXPECT_EQ(rect.right - rect.left, 435);
  EXPECT_EQ(rect.bottom - rect.top, 300);
  EXPECT_EQ(program.WaitForExit(500), STILL_ACTIVE) << "ended before closed";
  ::PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0u);
}

// Only root can make the listing immutable: run_e2e.sh runs this case on
// its own, under the "root" label.
TEST(PreparedFileErrorTest, ListingThatCannotBeWritten) {
  ASSERT_FALSE(g_prepared.empty())
      << "--prepared is needed: a folder whose quiz.txt cannot be written";
  CaseFolder folder{fs::path(g_prepared)};
  const auto before = folder.Contents();
  ASSERT_TRUE(before.count(L"quiz.tst") && before.count(L"quiz.txt"));
  ExpectFileErrorReport(folder.path(), L"quiz.tst", L"File access denied.");
  EXPECT_EQ(folder.Contents(), before);
}

TEST(FileErrorTest, FileThatIsItsOwnListing) {
  CaseFolder folder;
  folder.Write(L"list.txt", kTestFile);
  const auto before = folder.Contents();
  ExpectFileErrorReport(folder.path(), L"list.txt", L"I/O error 32.");
  EXPECT_EQ(folder.Contents(), before);
}

TEST(OpenDialogTest, OffersTestFilesOfTheCurrentDirectory) {
  CaseFolder folder;
  folder.Write(L"quiz.tst", kTestFile);
  folder.Write(L"notes.txt", "not a test file");
  const auto before = folder.Contents();

  Program program(g_app, folder.path().wstring());
  const HWND dialog = OpenDialogOf(program);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FolderOf(dialog, program.process()), folder.path().wstring());
  EXPECT_EQ(FileTypesOf(dialog), std::vector<std::wstring>{L"Test file"});
  EXPECT_FALSE(ReadOnlyBoxShown(dialog));
  // Only *.tst files are listed; the list may fill in a moment later.
  std::vector<std::wstring> listed;
  for (int i = 0; i < 60; ++i) {
    listed = ListedNamesOf(dialog, program.process());
    if (!listed.empty()) break;
    ::Sleep(50);
  }
  EXPECT_EQ(listed, std::vector<std::wstring>{L"quiz.tst"});

  PressToClose(dialog, IDCANCEL);
  AnswerBox(program);
  EXPECT_EQ(program.WaitForExit(), kEndedByFormCreate);
  EXPECT_EQ(folder.Contents(), before);
}

std::wstring OptionValue(const wchar_t* argument, const std::wstring& name) {
  const std::wstring text = argument;
  return text.rfind(name, 0) == 0 ? text.substr(name.size()) : std::wstring();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::wstring pose, signals;
  for (int i = 1; i < argc; ++i) {
    if (auto app = OptionValue(argv[i], L"--app="); !app.empty()) g_app = app;
    if (auto dir = OptionValue(argv[i], L"--prepared="); !dir.empty())
      g_prepared = dir;
    if (auto dir = OptionValue(argv[i], L"--pose="); !dir.empty()) pose = dir;
    if (auto dir = OptionValue(argv[i], L"--signals="); !dir.empty())
      signals = dir;
  }
  if (g_app.empty()) {
    fprintf(stderr, "e2e_driver: --app=PATH is needed\n");
    return 2;
  }
  if (!pose.empty())
    return PoseForScreenshots(g_app, pose, signals) == 255 ? 0 : 1;
  return RUN_ALL_TESTS();
}
