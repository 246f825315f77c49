// The open-file dialog component, over the system's common dialog.
#pragma once

#include <string>

#include "component.h"

enum TOpenOption : unsigned {
  ofHideReadOnly = 1u << 0,  // no "open as read-only" check box
};
using TOpenOptions = unsigned;

class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;

  // "Description|pattern|Description|pattern...": the first entry is
  // offered first.
  std::string Filter;
  TOpenOptions Options = ofHideReadOnly;
  // The folder the dialog opens in (UTF-8); empty for the system's choice.
  std::string InitialDir;
  // The chosen file's full path (UTF-8), after Execute returned true.
  std::string FileName;

  // Shows the dialog modally. True when the user confirmed a name, false
  // when the user cancelled (or the name did not fit in 260 characters).
  bool Execute();
};

// The filter as the common dialog takes it: pairs of strings, each ended
// by a NUL, the whole ended by one more.
std::wstring FilterForDialog(const std::string& filter);
