// A folder's entries as the POSIX file layer reads them for -r: each kind
// of entry on a real disk, links to folders never entered, and the
// identity that ends a loop no link shows.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "folder_listing.h"
#include "in_out_error.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Keys the entries by name, so a comparison does not depend on the order ReadFolder gives them in.
// A name listed twice fails here at emplace, where the map alone would silently keep the first.
std::map<std::string, EntryKind> KindsIn(const std::string& folder) {
  std::map<std::string, EntryKind> kinds;
  for (const FolderEntry& entry : ReadFolder(folder).entries)
    EXPECT_TRUE(kinds.emplace(entry.name, entry.kind).second) << entry.name;
  return kinds;
}

TEST(FolderListingTest, TellsEachKindWithoutEnteringLinksToFolders) {
  TempDir dir;
  WriteFileBytes(dir / "a.tst", "Title=T\r\n");
  fs::create_directory(dir.path() / "sub");
  fs::create_directory_symlink("sub", dir.path() / "to-folder");
  // A link's target is resolved from the folder that holds the link, so this one leads back to the
  // top folder: a walk that entered it would never end.
  fs::create_directory_symlink("..", dir.path() / "sub" / "loop");
  fs::create_symlink("a.tst", dir.path() / "to-file.tst");
  fs::create_symlink("none", dir.path() / "dangling.tst");
  // Neither a folder nor a regular file. ReadFolder tells kinds without opening the entries, so no
  // writer is needed at the other end.
  ASSERT_EQ(::mkfifo((dir / "fifo.tst").c_str(), 0600), 0);
  const std::map<std::string, EntryKind> want = {
      {"a.tst", EntryKind::kFile},         {"sub", EntryKind::kFolder},
      {"to-folder", EntryKind::kOther},    {"to-file.tst", EntryKind::kFile},
      {"dangling.tst", EntryKind::kOther}, {"fifo.tst", EntryKind::kOther},
  };
  EXPECT_EQ(KindsIn(dir.path().string()), want);
  EXPECT_EQ(KindsIn(dir / "sub"),
            (std::map<std::string, EntryKind>{{"loop", EntryKind::kOther}}));
  EXPECT_EQ(ReadFileBytes(dir / "a.tst"), "Title=T\r\n");
}

TEST(FolderListingTest, OneFolderByAnyPathHasOneIdentity) {
  TempDir dir;
  fs::create_directories(dir.path() / "sub" / "deeper");
  // Leads from sub/deeper back to sub, so "sub/deeper/up" and "sub" are two paths to one folder.
  fs::create_directory_symlink("..", dir.path() / "sub" / "deeper" / "up");
  const auto top = ReadFolder(dir.path().string()).identity;
  const auto sub = ReadFolder(dir / "sub").identity;
  const auto again = ReadFolder(dir / "sub/deeper/up").identity;
  ASSERT_TRUE(top && sub && again);
  // Two identities are equal when neither sorts before the other; the different folders below must
  // be ordered one way or the other.
  EXPECT_TRUE(!(*sub < *again) && !(*again < *sub));
  EXPECT_TRUE(*top < *sub || *sub < *top);
}

TEST(FolderListingTest, AFolderThatCannotBeReadThrowsItsCode) {
  TempDir dir;
  WriteFileBytes(dir / "a.tst", "");
  const struct {
    std::string path;
    int code;
  } cases[] = {
      {dir / "none", kFileNotFound},
      {dir / "a.tst", kPathNotFound},  // not a folder
      {dir.path().string() + "/" + std::string(5000, 'x'), kNameTooLong},
  };
  for (const auto& c : cases) {
    // Cut to 80 characters, or the last case would put its 5000 x's into a failure's trace.
    SCOPED_TRACE(c.path.substr(0, 80));
    try {
      ReadFolder(c.path);
      // Reached only when nothing was thrown; it does not end the test, so the remaining cases
      // still run.
      ADD_FAILURE() << "read";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), c.code);
    }
  }
}

}  // namespace
