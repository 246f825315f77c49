// Holds the program still at the moments worth a picture, for the
// screenshots in the documentation.
#pragma once

#include <string>

// Starts `app` in `folder`, types quiz.tst into its open-file dialog, then
// presses Open and waits on the result box. At each of the two moments it
// writes NAME.ready into `signal_dir`, holding the window's rectangle as
// "WIDTHxHEIGHT+LEFT+TOP", and goes on when NAME.done appears there. The
// names are "dialog" and "result". Returns the program's exit code, or -1
// when something did not come.
int PoseForScreenshots(const std::wstring& app, const std::wstring& folder,
                       const std::wstring& signal_dir);
