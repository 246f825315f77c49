// The tst2txt command, apart from how the platform hands over its
// arguments and streams.
#pragma once

#include <string>
#include <vector>

#include "command_system.h"

// Runs tst2txt on `args` (without the program name) and returns its exit
// status: 0 all converted, 1 any failed, 2 usage error. `program` is the
// name it was started by, for its messages.
int RunTst2txt(const std::string& program, const std::vector<std::string>& args,
               CommandSystem& system);

// The program's name for its messages, from how it was started (argv[0]):
// the file name without its folder and without ".exe".
std::string ProgramName(const std::string& started_as);
