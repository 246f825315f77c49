// A region of a file whose functions are compiled for an instruction set
// that the build does not assume, to be called only where the processor
// has it (see scan_level.h). Every header the region uses is included
// before it begins: an inline function that a header defines inside the
// region would be compiled for the instruction set, and the linker may
// keep that copy for callers on any processor.
//   TST2TXT_TARGET_REGION("avx2,popcnt")
//   ...
//   TST2TXT_END_TARGET_REGION
#pragma once

#define TST2TXT_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define TST2TXT_TARGET_REGION(isa) \
  TST2TXT_PRAGMA(                  \
      clang attribute push(__attribute__((target(isa))), apply_to = function))
#define TST2TXT_END_TARGET_REGION _Pragma("clang attribute pop")
#else
#define TST2TXT_TARGET_REGION(isa) \
  _Pragma("GCC push_options") TST2TXT_PRAGMA(GCC target(isa))
#define TST2TXT_END_TARGET_REGION _Pragma("GCC pop_options")
#endif
