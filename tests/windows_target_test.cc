// The Windows tests are worth only as much as the build they run: a test
// setup that quietly runs another build, or none, must fail here. The
// program checks the machine of its own image and, at run time, whether
// the system runs it as 32-bit code beside 64-bit code (WoW64), as a
// 64-bit Windows or a 64-bit Wine prefix runs the shipped program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

WORD MachineOfThisProgram() {
  const auto* image =
      reinterpret_cast<const unsigned char*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  return nt->FileHeader.Machine;
}

TEST(WindowsTargetTest, RunsAsTheCodeItWasBuiltAs) {
  BOOL wow64 = FALSE;
  ASSERT_TRUE(::IsWow64Process(::GetCurrentProcess(), &wow64));
  std::printf("pointer size %u bytes, image machine 0x%04x, WoW64 %s\n",
              static_cast<unsigned>(sizeof(void*)), MachineOfThisProgram(),
              wow64 ? "yes" : "no");
#if TST2TXT_EXPECT_32_BIT
  EXPECT_EQ(sizeof(void*), 4u);
  EXPECT_EQ(MachineOfThisProgram(), IMAGE_FILE_MACHINE_I386);
  EXPECT_TRUE(wow64) << "not run as 32-bit code on a 64-bit system";
#else
  EXPECT_EQ(sizeof(void*), 8u);
  EXPECT_EQ(MachineOfThisProgram(), IMAGE_FILE_MACHINE_AMD64);
  EXPECT_FALSE(wow64);
#endif
}

}  // namespace
