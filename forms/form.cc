#include "form.h"

#include <windows.h>

#include <stdexcept>

#include "scaling.h"
#include "wide_text.h"

namespace {

const wchar_t kWindowClass[] = L"TForm";
// WM_DPICHANGED, which Windows sends from 8.1 on: its headers declare it
// for programs meant for 7 and later only.
constexpr UINT kDpiChanged = 0x02E0;

// Each window's Form comes in CreateWindowExW's parameter and is kept in
// the window's GWLP_USERDATA, where the messages after WM_NCCREATE find it.
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  } else if (message == kDpiChanged) {
    // Moved to a screen of another DPI: the size Windows suggests for it,
    // and a font to match.
    auto* form =
        reinterpret_cast<TForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form) form->ScaleFontTo(HIWORD(wparam));
    const auto* suggested = reinterpret_cast<const RECT*>(lparam);
    ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left,
                   suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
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

// The DPI of the screen `window` is on: its monitor's for a program aware
// of each monitor's (GetDpiForWindow, from Windows 10 1607: looked up, so
// that the program still starts on older ones), else the system's.
int DpiOf(HWND window) {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  static const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowCall>(
      reinterpret_cast<void*>(::GetProcAddress(
          ::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi_for_window) {
    if (const UINT dpi = get_dpi_for_window(window))
      return static_cast<int>(dpi);
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

HFONT CreateFontFor(const TFont& font, int dpi, int design_dpi) {
  LOGFONTW description = {};
  description.lfHeight = ScaledLength(font.Height, dpi, design_dpi);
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
  // Made at the stored bounds, then scaled to its screen's DPI: where it
  // is decides which screen that is.
  const int dpi = DpiOf(window);
  if (dpi != PixelsPerInch) {
    const FormBounds scaled =
        ScaledBounds({Left, Top, Width, Height}, dpi, PixelsPerInch);
    ::SetWindowPos(window, nullptr, scaled.left, scaled.top, scaled.width,
                   scaled.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ScaleFontTo(dpi);
}

void TForm::ScaleFontTo(int dpi) {
  const HFONT old_font = static_cast<HFONT>(font_);
  font_ = CreateFontFor(Font, dpi, PixelsPerInch);
  ::SendMessageW(static_cast<HWND>(window_), WM_SETFONT,
                 reinterpret_cast<WPARAM>(font_), FALSE);
  if (old_font) ::DeleteObject(old_font);
}
