// The tst2txt command, apart from how the platform hands over its
// arguments and streams.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class FileSystem;

// Runs tst2txt on `args` (without the program name) and returns its exit
// status: 0 all converted, 1 any failed, 2 usage error.
int RunTst2txt(const std::vector<std::string>& args, FileSystem& files,
               std::ostream& out, std::ostream& err);
