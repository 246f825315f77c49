/*
 * Runs the program's message loop around its main form, the first one given to Created. Initialize
 * comes first, since error boxes carry the title it sets.
 */
#include "application.h"

#include <windows.h>

#include "dialogs.h"
#include "in_out_error.h"
#include "wide_text.h"

namespace {

TApplication the_application;

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = ::GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and fills the whole buffer, so only a smaller size means it
    // is complete.
    if (size < path.size()) {
      path.resize(size);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

TApplication* Application = &the_application;

std::string ApplicationTitleFor(const std::string& executable_path) {
  std::wstring name = Utf8ToWide(executable_path);
  const auto folder_end = name.find_last_of(L"\\/");
  if (folder_end != std::wstring::npos) name.erase(0, folder_end + 1);
  // Cut at the first period, not the last: "C:\Apps\DEMO.v2.exe" gives "Demo".
  name = name.substr(0, name.find(L'.'));
  if (name.size() > 1)
    ::CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  return WideToUtf8(name);
}

void TApplication::Initialize() {
  Title = ApplicationTitleFor(WideToUtf8(ExecutablePath()));
}

void TApplication::Created(TForm& form) {
  if (!main_form_) {
    main_form_ = &form;
    // Destroying the main form ends the loop in Run.
    form.OnDestroy = [](TObject*) { ::PostQuitMessage(0); };
  }
  try {
    form.DoCreate();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  MSG message;
  // 0 means quit and -1 an error; both end the loop.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void TApplication::ShowException(const std::exception& error) {
  ShowErrorBox(WithFinalPeriod(error.what()), Title);
}
