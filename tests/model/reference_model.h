// The listing of a test file, worked out the plainest way there is: the whole
// file in memory, split into lines first, then each line put through the
// title, question and question-line rules in turn. It is slow on purpose and
// shares no code with the real conversion, so that the two can be compared:
// any difference between them is a bug in one of them.
#pragma once

#include <string>
#include <string_view>

std::string ReferenceListing(std::string_view test_file);
