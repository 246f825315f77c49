#include "form.h"

#include <windows.h>

#include <stdexcept>

#include "wide_text.h"

namespace {

const wchar_t kWindowClass[] = L"TForm";

// The form of a window is handed over at its creation and kept with it.
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  } else if (message == WM_DESTROY) {
    auto* form =
        reinterpret_cast<TForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form && form->OnDestroy) form->OnDestroy(form);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

void RegisterFormClass(HINSTANCE instance) {
  static const bool registered = [instance] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = FormWindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = ::LoadIconW(instance, L"MAINICON");
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&window_class) != 0;
  }();
  (void)registered;
}

HFONT CreateFontFor(const TFont& font) {
  LOGFONTW description = {};
  description.lfHeight = font.Height;
  description.lfCharSet = static_cast<BYTE>(font.Charset);
  description.lfWeight = FW_NORMAL;
  const std::wstring name = Utf8ToWide(font.Name);
  name.copy(description.lfFaceName, LF_FACESIZE - 1);
  return ::CreateFontIndirectW(&description);
}

}  // namespace

TForm::~TForm() {
  // A closed form's window is gone already.
  if (window_ && ::IsWindow(static_cast<HWND>(window_)))
    ::DestroyWindow(static_cast<HWND>(window_));
  if (font_) ::DeleteObject(static_cast<HFONT>(font_));
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::Show() {
  if (!window_) CreateWindowHandle();
  ::ShowWindow(static_cast<HWND>(window_), SW_SHOWNORMAL);
  ::UpdateWindow(static_cast<HWND>(window_));
}

void TForm::CreateWindowHandle() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  RegisterFormClass(instance);
  const HWND window = ::CreateWindowExW(
      0, kWindowClass, Utf8ToWide(Caption).c_str(), WS_OVERLAPPEDWINDOW, Left,
      Top, Width, Height, nullptr, nullptr, instance, this);
  if (!window) throw std::runtime_error("cannot create the form's window");
  window_ = window;
  font_ = CreateFontFor(Font);
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}
