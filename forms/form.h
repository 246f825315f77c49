// A form: a top-level window described by stored properties, with an
// OnCreate event that runs when the form is made, before it is shown.
#pragma once

#include <string>

#include "component.h"

// The font of a form's window. Its colour and style are the system's
// defaults (window text, regular), which the forms here keep.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;      // in pixels, negative: the character height
  unsigned Charset = 1;  // DEFAULT_CHARSET
};

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner) : TComponent(owner) {}
  ~TForm() override;

  // Position and outer size in pixels at PixelsPerInch, and scaled to the
  // DPI of the screen the window is on; caption and font of the window,
  // the font's height scaled alike.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int PixelsPerInch = 96;
  std::string Caption;
  TFont Font;
  // Fired as the form is made, before it is shown.
  TNotifyEvent OnCreate;
  // Fired when its window is destroyed (closed by the user).
  TNotifyEvent OnDestroy;

  // Fires OnCreate; what it throws goes to the caller.
  void DoCreate();
  // Makes the window from the properties, if not made yet, and shows it.
  void Show();
  void* Handle() const { return window_; }
  // Makes the window's font for a screen of `dpi`.
  void ScaleFontTo(int dpi);

 private:
  void CreateWindowHandle();

  void* window_ = nullptr;  // HWND
  void* font_ = nullptr;    // HFONT
};
