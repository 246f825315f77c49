// The standard message dialog: modal, centred on the screen, the text
// word-wrapped, one OK button. Its kind gives the caption and the icon.
#pragma once

#include <string>

enum class TMsgDlgType {
  mtInformation,  // caption "Information", the system's information icon
  mtError,        // caption "Error", the system's error icon
};

// Shows `text` (UTF-8) and returns when the user has pressed OK.
void ShowMessageDlg(const std::string& text, TMsgDlgType type);

// The box that reports an error: `text` under `caption`, with the error
// (stop) icon and one OK button.
void ShowErrorBox(const std::string& text, const std::string& caption);
