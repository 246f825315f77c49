// Cases that only root can set up: mounting a small tmpfs (a full or
// read-only disk) or making files immutable. A normal user gets them
// skipped, with the reason. CI runs as root and sets
// TST2TXT_ROOT_TESTS_REQUIRED, where a skip would hide a case that never
// ran: there they fail instead. Such tests carry the CTest label "root".
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool RootTestsRequired() {
  const char* required = std::getenv("TST2TXT_ROOT_TESTS_REQUIRED");
  return required != nullptr && std::strcmp(required, "") != 0 &&
         std::strcmp(required, "0") != 0;
}

// In a test body or SetUp(): skips (or fails, where required) unless the
// process runs as root.
#define TST2TXT_NEED_ROOT(why)                                      \
  do {                                                              \
    if (::geteuid() != 0) {                                         \
      if (RootTestsRequired()) FAIL() << "needs root to " << (why); \
      GTEST_SKIP() << "needs root to " << (why);                    \
    }                                                               \
  } while (false)
