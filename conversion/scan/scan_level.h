// The instruction sets the scans and the squeezing copy can be made with.
// On x86 the best one is chosen at run time by what the processor has:
// every x86-64 has SSE2, and so has nearly every 32-bit Windows machine,
// which the i686 build is compiled for but need not be. A WebAssembly
// build has its 128-bit vectors or not (-msimd128): no choice at run time.
// Every level gives the same answers; the tests compare them.
#pragma once

// kAvx2: with POPCNT. kAvx512: with its byte and word instructions, their
// 256-bit forms, and byte compression (BW, VL, VBMI2). kSimd128:
// WebAssembly's vectors.
enum class ScanLevel { kPlain, kSse2, kAvx2, kAvx512, kSimd128 };
constexpr int kScanLevels = 5;

// The fastest level that this processor (and its operating system) runs.
ScanLevel BestScanLevel();
