// What the Windows program asks the system before it converts: the folder
// the open-file dialog starts in, and whether the chosen name is an
// existing file. Paths are UTF-8.
#pragma once

#include <string>

// The process's current directory, as a full path.
std::string GetCurrentDir();

// True only for an existing file: false for a folder or a missing path.
bool FileExists(const std::string& path);
