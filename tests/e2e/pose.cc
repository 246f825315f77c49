/*
 * Walks the program from its dialog to its result box, pausing at each through a pair of signal
 * files shared with whoever takes the pictures.
 */
#include "pose.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "program.h"
#include "ui.h"

namespace {

namespace fs = std::filesystem;

bool HoldStill(HWND window, const fs::path& signal_dir,
               const std::wstring& name) {
  ::Sleep(500);  // drawn, and the caret settled
  const RECT rect = RectOf(window);
  // The temporary stream closes when the statement ends, so the line is written out before the
  // wait starts. Edges 200, 104, 635, 404 give 435x300+200+104.
  std::ofstream(signal_dir / (name + L".ready"))
      << rect.right - rect.left << "x" << rect.bottom - rect.top << "+"
      << rect.left << "+" << rect.top << "\n";
  // 600 rounds of 100 ms: gives up after about a minute.
  for (int i = 0; i < 600; ++i) {
    if (fs::exists(signal_dir / (name + L".done"))) return true;
    ::Sleep(100);
  }
  return false;
}

}  // namespace

int PoseForScreenshots(const std::wstring& app, const std::wstring& folder,
                       const std::wstring& signal_dir) {
  Program program(app, folder);
  const HWND dialog = WaitForOpenDialog(program.id());
  if (!dialog) return -1;
  TypeFileName(dialog, L"quiz.tst");
  if (!HoldStill(dialog, signal_dir, L"dialog")) return -1;
  PressToClose(dialog, IDOK);
  const HWND box = WaitForMessageBox(program.id());
  if (!box || !HoldStill(box, signal_dir, L"result")) return -1;
  Press(box, IDOK);
  return static_cast<int>(program.WaitForExit());
}
