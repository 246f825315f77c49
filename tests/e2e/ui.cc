/*
 * Drives and reads the dialogs of another process. The waiting functions poll its top-level
 * windows until a test on one holds or the time is up, and the handle they return is what the
 * other functions work on. Text and names are set or read with window messages; where the system
 * does not carry an answer across processes, it goes through memory allocated in the dialog's
 * process. Icons are judged from pixels on the screen, so the box has to be visible there. Nothing
 * is remembered between calls.
 */
#include "ui.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <stdexcept>

namespace {

// The class the system gives message boxes and file dialogs alike, so the class alone cannot tell
// them apart; FileNameBox does that.
const wchar_t kDialogClass[] = L"#32770";

BOOL CALLBACK AddChild(HWND child, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
  return TRUE;
}

// EnumChildWindows also walks the children of children, so controls nested deep in a dialog are in
// the list. It returns only after the last callback, which is why the address of a local vector
// can be handed to it.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(parent, AddChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// What EnumWindows carries to CheckWindow through its LPARAM. `wanted` is borrowed from the caller
// of WaitForWindow, and `found` stays null until a window matches.
struct WindowSearch {
  DWORD process_id;
  const std::function<bool(HWND)>* wanted;
  HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM state) {
  auto& search = *reinterpret_cast<WindowSearch*>(state);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  // The caller's test comes last, so it runs only on visible windows of the right process.
  if (owner != search.process_id || !::IsWindowVisible(window) ||
      !(*search.wanted)(window))
    return TRUE;
  search.found = window;
  // FALSE ends the enumeration, so the first match is the one kept.
  return FALSE;
}

HWND FirstChildOfClass(HWND parent, const std::wstring& window_class) {
  for (HWND child : ChildrenOf(parent))
    if (ClassOf(child) == window_class) return child;
  return nullptr;
}

// Null when the dialog has neither control, which is how IsMessageBox knows a message box.
HWND FileNameBox(HWND dialog) {
  // The explorer-style dialogs name the file in a combo box (cmb13); the
  // older ones in an edit box (edt1).
  if (HWND combo = ::GetDlgItem(dialog, cmb13)) return combo;
  return ::GetDlgItem(dialog, edt1);
}

// Memory in another process, for the messages whose answers are written
// through a pointer: the pointer must be one of that process's own.
class RemoteMemory {
 public:
  // The process handle is borrowed and must stay open until the destructor has run, and it needs
  // the rights to allocate, read and write memory there.
  RemoteMemory(HANDLE process, std::size_t size)
      : process_(process),
        address_(::VirtualAllocEx(process, nullptr, size,
                                  MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (!address_) throw std::runtime_error("VirtualAllocEx failed");
  }
  // MEM_RELEASE demands a size of 0 and frees the whole allocation.
  ~RemoteMemory() { ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  char* address(std::size_t offset = 0) const {
    return static_cast<char*>(address_) + offset;
  }
  void Write(const void* data, std::size_t size, std::size_t offset = 0) {
    ::WriteProcessMemory(process_, address(offset), data, size, nullptr);
  }
  // `offset` counts bytes but `max_chars` counts characters. The text ends at the first NUL, or at
  // `max_chars` if there is none.
  std::wstring ReadText(std::size_t offset, std::size_t max_chars) const {
    std::wstring text(max_chars, L'\0');
    ::ReadProcessMemory(process_, address(offset), text.data(),
                        max_chars * sizeof(wchar_t), nullptr);
    return text.substr(0, text.find(L'\0'));
  }

 private:
  HANDLE process_;
  void* address_;
};

// Which of the system's icons a control shows, told by its colours as
// they reach the screen: the error icon is red, the information icon blue.
IconKind IconShown(HWND control) {
  const RECT rect = RectOf(control);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return IconKind::kNone;
  BITMAPINFO info = {};
  // With 32 bits a pixel the rows have no padding, so pixel i starts at byte 4 * i, in the order
  // blue, green, red. The negative height puts the top row first.
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap =
      ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // The bits belong to the bitmap, so they are counted before DeleteObject.
  int red = 0, blue = 0;
  const auto* pixels = static_cast<const unsigned char*>(bits);
  for (int i = 0; i < width * height; ++i) {
    const int b = pixels[4 * i], g = pixels[4 * i + 1], r = pixels[4 * i + 2];
    if (r > 150 && g < 110 && b < 110) ++red;
    if (b > 150 && r < 120 && b > g) ++blue;
  }
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  // A colour has to fill a twentieth of the control and be more than twice the other. For 32 by 32
  // pixels that is 1024 / 20 = 51: 60 red with 20 blue is an error icon, 60 red with 30 blue is
  // kOther.
  const int enough = width * height / 20;
  if (red >= enough && red > 2 * blue) return IconKind::kError;
  if (blue >= enough && blue > 2 * red) return IconKind::kInformation;
  return red + blue == 0 ? IconKind::kNone : IconKind::kOther;
}

}  // namespace

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

// One character more than the length makes room for the terminating NUL; the resize to the number
// of characters copied then drops it.
std::wstring TextOf(HWND window) {
  std::wstring text(
      static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT RectOf(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  return rect;
}

// The windows are searched before the clock is looked at, so even a timeout of 0 gets one full
// search. After that there is a search about every 50 ms.
HWND WaitForWindow(DWORD process_id, const std::function<bool(HWND)>& wanted,
                   DWORD timeout_ms) {
  const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
  for (;;) {
    WindowSearch search = {process_id, &wanted, nullptr};
    ::EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found || ::GetTickCount64() >= deadline) return search.found;
    ::Sleep(50);
  }
}

bool IsOpenDialog(HWND window) {
  return ClassOf(window) == kDialogClass && FileNameBox(window);
}

bool IsMessageBox(HWND window) {
  return ClassOf(window) == kDialogClass && !FileNameBox(window);
}

HWND WaitForOpenDialog(DWORD process_id) {
  return WaitForWindow(process_id, IsOpenDialog);
}

HWND WaitForMessageBox(DWORD process_id) {
  return WaitForWindow(process_id, IsMessageBox);
}

// The system copies WM_SETTEXT's string across processes, so a local pointer will do. The message
// is sent, so the name is in place before a following Press.
void TypeFileName(HWND dialog, const std::wstring& name) {
  ::SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(name.c_str()));
}

void Press(HWND dialog, int button_id) {
  // Posted, not sent: pressing OK may open a modal box, and the press
  // returns only when that box is closed.
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button_id)));
}

// Gives up silently at the deadline; a caller that must know whether the dialog went has to ask
// IsWindow itself.
void WaitUntilGone(HWND dialog) {
  const ULONGLONG deadline = ::GetTickCount64() + 20000;
  while (::IsWindow(dialog) && ::GetTickCount64() < deadline) ::Sleep(50);
}

void PressToClose(HWND dialog, int button_id) {
  Press(dialog, button_id);
  WaitUntilGone(dialog);
}

// Sorts the children by class: buttons are counted and the first one's text kept, a static control
// of icon type is the icon, and the first other static with text is the message.
MessageBoxView ReadMessageBox(HWND box) {
  MessageBoxView view;
  view.caption = TextOf(box);
  view.rect = RectOf(box);
  HWND icon = nullptr;
  for (HWND child : ChildrenOf(box)) {
    const std::wstring window_class = ClassOf(child);
    if (window_class == L"Button") {
      if (view.buttons++ == 0) view.first_button = TextOf(child);
    } else if (window_class == L"Static") {
      // The type is a number in the low style bits, so it is masked out and compared whole.
      if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        icon = child;
      else if (view.text.empty())
        view.text = TextOf(child);
    }
  }
  // The icon is read off the screen, so give the box time to be drawn.
  if (icon) {
    // kNone means that neither colour was seen, which is taken as not drawn yet. The assignment in
    // the condition leaves the last reading in the view, so kNone remains if 3 s pass.
    const ULONGLONG deadline = ::GetTickCount64() + 3000;
    while ((view.icon = IconShown(icon)) == IconKind::kNone &&
           ::GetTickCount64() < deadline)
      ::Sleep(100);
  }
  return view;
}

// The system does not translate the pointer in this message, so the dialog writes to it as an
// address of its own process.
std::wstring FolderOf(HWND dialog, HANDLE process) {
  const std::size_t max_chars = 32768;
  RemoteMemory buffer(process, max_chars * sizeof(wchar_t));
  ::SendMessageW(dialog, CDM_GETFOLDERPATH, max_chars,
                 reinterpret_cast<LPARAM>(buffer.address()));
  return buffer.ReadText(0, max_chars);
}

// Unlike the folder query, the combo box messages are carried across processes by the system, so a
// local buffer works. CB_GETLBTEXTLEN leaves out the NUL, hence the 1 added. An error count of -1
// gives an empty list.
std::vector<std::wstring> FileTypesOf(HWND dialog) {
  const HWND combo = ::GetDlgItem(dialog, cmb1);
  std::vector<std::wstring> types;
  const auto count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(
        static_cast<std::size_t>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) +
            1,
        L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, i,
                   reinterpret_cast<LPARAM>(text.data()));
    types.push_back(text.substr(0, text.find(L'\0')));
  }
  return types;
}

std::vector<std::wstring> ListedNamesOf(HWND dialog, HANDLE process) {
  std::vector<std::wstring> names;
  const HWND list = FirstChildOfClass(dialog, WC_LISTVIEWW);
  if (!list) return names;
  const std::size_t max_chars = 1024;
  // One block holds the item and, right behind it, the text the item points to. LVITEMW contains
  // pointers, so the other process must have the same pointer size as this one.
  RemoteMemory memory(process, sizeof(LVITEMW) + max_chars * sizeof(wchar_t));
  const auto count = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LVITEMW item = {};
    item.iSubItem = 0;
    item.cchTextMax = static_cast<int>(max_chars);
    item.pszText = reinterpret_cast<LPWSTR>(memory.address(sizeof item));
    // Written afresh for each item, since a list view may change pszText in its answer.
    memory.Write(&item, sizeof item);
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(memory.address()));
    names.push_back(memory.ReadText(sizeof item, max_chars));
  }
  return names;
}

// The check box can exist in the dialog and yet be hidden, so finding it is not enough.
bool ReadOnlyBoxShown(HWND dialog) {
  const HWND box = ::GetDlgItem(dialog, chx1);
  return box && ::IsWindowVisible(box);
}
