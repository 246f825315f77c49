// The few questions the program asks the system about files and folders.
// Paths are UTF-8.
#pragma once

#include <string>

// The process's current directory, as a full path.
std::string GetCurrentDir();

// True only for an existing file: false for a folder or a missing path.
bool FileExists(const std::string& path);
