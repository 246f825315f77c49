// The fuzzer's seed corpus run through the model comparison as plain tests,
// so that every build (the Windows one under Wine included) checks the
// converter against the model on the same inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "differential.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(TST2TXT_CORPUS_DIR)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

TEST(SeedCorpusTest, EveryReaderAgreesWithTheModelOnEverySeed) {
  const std::vector<fs::path> files = CorpusFiles();
  ASSERT_GE(files.size(), 10u) << "seed corpus missing in " TST2TXT_CORPUS_DIR;
  for (const fs::path& file : files) {
    const auto name = file.filename().u8string();
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const auto path = file.u8string();
    const std::string bytes =
        ReadFileBytes(std::string(path.begin(), path.end()));
    for (const ReadShape& shape : TrickyReadShapes()) {
      EXPECT_EQ(DifferenceFromModel(bytes, shape), "");
    }
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, bytes.size() + 1})
      EXPECT_EQ(FindingsDifferenceFromModel(bytes, piece), "");
    for (const std::size_t buffer : {std::size_t{1}, std::size_t{5}})
      EXPECT_EQ(FindingsDifferenceFromModel(bytes, 3, buffer), "");
    for (const bool whole_file : {true, false}) {
      for (const std::size_t buffer :
           {std::size_t{1}, std::size_t{6}, kDefaultBufferSize})
        EXPECT_EQ(MarksDifferenceFromModel(bytes, whole_file, buffer), "");
    }
  }
}

}  // namespace
