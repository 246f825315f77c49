// A form: a top-level window described by stored properties, with an
// OnCreate event that runs when the form is made, before it is shown.
#pragma once

#include <cstdint>
#include <string>

#include "component.h"

// A system colour, as the form's properties name them.
enum TColor : std::uint32_t {
  clWindowText = 0x80000008,  // the system's COLOR_WINDOWTEXT
};

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;       // in pixels, negative: the character height
  unsigned Charset = 1;   // DEFAULT_CHARSET
  TColor Color = clWindowText;
  unsigned Style = 0;     // no bold, italic, underline or strike-out
};

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner) : TComponent(owner) {}
  ~TForm() override;

  // Position and outer size in pixels, caption and font of the window.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Caption;
  TFont Font;
  // The screen the properties were laid out for.
  int PixelsPerInch = 96, TextHeight = 13;
  TNotifyEvent OnCreate;

  // Fires OnCreate. What it throws is reported by the application, and the
  // form carries on as if OnCreate had returned.
  void DoCreate();
  // Makes the window from the properties, if not made yet, and shows it.
  void Show();
  void* Handle() const { return window_; }

 private:
  void CreateWindowHandle();

  void* window_ = nullptr;  // HWND
  void* font_ = nullptr;    // HFONT
};
