// File name patterns as Windows matches them, for the command line that
// expands its own wildcards.
#pragma once

#include <string_view>

// Whether the file name `name` matches `pattern`, where "*" stands for any
// run of characters and "?" for any one, with the allowances that DOS left
// to Windows: "*.*" matches every name, a "." before a wildcard or at the
// end also matches the end of a name without one ("*." is the names with
// no extension, "a.*" matches "a"), and a "?" matches nothing at a "." or
// the end ("a??.tst" matches "a.tst"), as it never matches a ".".
// The two are compared as they are: the caller folds their case as its
// file system does.
//
// The long name only: the system's own search also matches a name's 8.3
// short name, by which "*.tst" finds "quiz.tst~" (QUIZ~1.TST).
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name);
