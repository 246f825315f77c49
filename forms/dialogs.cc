#include "dialogs.h"

#include <windows.h>

#include "wide_text.h"

namespace {

// With no owner window the system centres the box on the screen; task-modal
// keeps the user from reaching the program's other windows meanwhile.
void ShowBox(const std::string& text, const std::string& caption, UINT icon) {
  ::MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(),
                MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | icon);
}

}  // namespace

void ShowMessageDlg(const std::string& text, TMsgDlgType type) {
  if (type == TMsgDlgType::mtInformation)
    ShowBox(text, "Information", MB_ICONINFORMATION);
  else
    ShowBox(text, "Error", MB_ICONERROR);
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
  ShowBox(text, caption, MB_ICONERROR);
}
