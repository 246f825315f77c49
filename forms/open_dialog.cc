/*
 * Runs the system's open-file dialog on UTF-16 copies of the component's UTF-8 fields, and writes
 * the chosen path back only on success.
 */
#include "open_dialog.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>

#include "wide_text.h"

std::wstring FilterForDialog(const std::string& filter) {
  std::wstring pairs = Utf8ToWide(filter);
  // Each part ends in its own NUL, the last by the first one pushed below: "A|*.a" becomes A, NUL,
  // *.a, NUL, NUL.
  std::replace(pairs.begin(), pairs.end(), L'|', L'\0');
  pairs.push_back(L'\0');
  pairs.push_back(L'\0');
  return pairs;
}

bool TOpenDialog::Execute() {
  const std::wstring filter = FilterForDialog(Filter);
  const std::wstring initial_dir = Utf8ToWide(InitialDir);
  std::wstring file_name = Utf8ToWide(FileName);
  file_name.resize(MAX_PATH, L'\0');

  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file_name.data();
  dialog.nMaxFile = static_cast<DWORD>(file_name.size());
  dialog.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
  // No other checks: the name need not exist, and gets no extension added.
  dialog.Flags = OFN_EXPLORER;
  if (Options & ofHideReadOnly) dialog.Flags |= OFN_HIDEREADONLY;
  if (!::GetOpenFileNameW(&dialog)) return false;

  // Cuts at the terminating NUL, or FileName would carry the buffer's unused rest.
  file_name.resize(file_name.find(L'\0'));
  FileName = WideToUtf8(file_name);
  return true;
}
