// Finding and reading another program's windows the way a person meets
// them: by what they are (window class, owner process), what they say and
// what they show. Nothing here is particular to Wine.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);
RECT RectOf(HWND window);

// The first visible top-level window of the process for which `wanted` is
// true, waiting up to `timeout_ms` for one; nullptr if none came.
HWND WaitForWindow(DWORD process_id, const std::function<bool(HWND)>& wanted,
                   DWORD timeout_ms = 20000);

// The system's open-file dialog, and a message box (a dialog without a
// file-name box).
bool IsOpenDialog(HWND window);
bool IsMessageBox(HWND window);
HWND WaitForOpenDialog(DWORD process_id);
HWND WaitForMessageBox(DWORD process_id);
// Waits (20 s at most) for an open-file dialog that is closing to be gone:
// while it is taken down it has lost its file-name box and would pass for
// a message box.
void WaitUntilGone(HWND dialog);
// Presses `button_id` in an open-file dialog that it closes, and waits
// until it is gone.
void PressToClose(HWND dialog, int button_id);

// What the user does in a dialog: types a file name, presses a button.
void TypeFileName(HWND dialog, const std::wstring& name);
void Press(HWND dialog, int button_id);

enum class IconKind { kNone, kError, kInformation, kOther };

struct MessageBoxView {
  std::wstring caption;
  std::wstring text;
  IconKind icon = IconKind::kNone;
  int buttons = 0;
  std::wstring first_button;
  RECT rect = {};
};
MessageBoxView ReadMessageBox(HWND box);

// What the open-file dialog shows: its folder, its file-type choices and
// the names it lists. `process` is the dialog's process, whose memory the
// answers are written into.
std::wstring FolderOf(HWND dialog, HANDLE process);
std::vector<std::wstring> FileTypesOf(HWND dialog);
std::vector<std::wstring> ListedNamesOf(HWND dialog, HANDLE process);
bool ReadOnlyBoxShown(HWND dialog);
