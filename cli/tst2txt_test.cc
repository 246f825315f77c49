// The command's library through a system of memory files: what it prints,
// what it writes and the status it ends with, without a real console.
#include "tst2txt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "finding_report.h"
#include "in_out_error.h"
#include "memory_files.h"
#include "options.h"

namespace {

const std::string kA = "Title=T\r\nQuestionLine=a\r\n[End]\r\n";
const std::string kB = "QuestionLine=b\r\n[Question]\r\n";
const std::string kListingA = "T\r\n1.  a\r\n";
const std::string kListingB = "1.  b\r\n";

// Text that can be made to fail, as a full disk or a reader gone away.
class TextOut : public OutputFile {
 public:
  void Write(const char* data, std::size_t size) override {
    if (fail_with) throw EInOutError(*fail_with);
    text.append(data, size);
  }
  void Close() override {}
  std::string text;
  std::optional<int> fail_with;
};

class FakeCommandSystem : public CommandSystem {
 public:
  FakeFileSystem disk;
  TextOut out_text, err_text;
  MemoryOutputFile standard_output;
  std::optional<int> standard_output_fails_with;
  std::string standard_input;
  // The file that standard output was redirected into, if any.
  std::string standard_output_file;
  // What each FILE argument expands to; itself when not listed.
  std::map<std::string, std::vector<std::string>> expansions;
  bool messages_read_as_utf8 = false;
  const MessageCharset* messages_charset = nullptr;

  FileSystem& files() override { return disk; }
  OutputFile& out() override { return out_text; }
  OutputFile& err() override { return err_text; }
  std::unique_ptr<InputFile> OpenStandardInput() override {
    return std::make_unique<MemoryInputFile>(standard_input);
  }
  std::unique_ptr<OutputFile> OpenStandardOutput(const InputFile&) override {
    return std::make_unique<Forward>(standard_output,
                                     standard_output_fails_with);
  }
  bool IsStandardOutput(const std::string& path) override {
    return path == standard_output_file;
  }
  // Links by their paths, each to a path from its own folder: {"l", "."}.
  // The disk's files are named by spellings that may go through them. A
  // walk sees a link to a file as the file, and one to a folder as
  // neither.
  std::map<std::string, std::string> links;
  // Folders mounted at a second path too, followed as links are, but a
  // walk sees a folder: {"t/loop", "t"}.
  std::map<std::string, std::string> mounts;
  // Folders with no file in them.
  std::set<std::string> folders;
  // Folders that cannot be read, and the code of the failure.
  std::map<std::string, int> unreadable;
  // Paths the system cannot tell the kind of, and the code of the failure.
  std::map<std::string, int> untold;
  // Names compared ignoring case, as on Windows.
  bool names_ignore_case = false;
  // Other names of a file, hard links: {"y.tst", "x.txt"}.
  std::map<std::string, std::string> other_names;

  // A file or folder is there when it is a file of the disk, a folder
  // with one in it, one of `folders` or the current folder.
  std::optional<FileIdentity> IdentityOf(const std::string& path,
                                         std::uint64_t* names) override {
    const std::string wanted = Resolved(path);
    if (KindAt(wanted) == PathKind::kNothing) return std::nullopt;
    if (names != nullptr)
      *names = 1 + std::count_if(other_names.begin(), other_names.end(),
                                 [&](const auto& other) {
                                   return Resolved(other.first) == wanted;
                                 });
    return FileIdentity{0, std::hash<std::string>()(wanted)};
  }
  std::string NameKeyOf(std::string_view name) override {
    std::string key(name);
    if (names_ignore_case)
      std::transform(key.begin(), key.end(), key.begin(), ::toupper);
    return key;
  }
  PathKind KindOf(const std::string& path) override {
    if (const auto it = untold.find(Resolved(path)); it != untold.end())
      throw EInOutError(it->second);
    return KindAt(Resolved(path));
  }
  // A link among the folders of `below` fails with code 5, as on a disk.
  FolderContents ReadFolder(const std::string& folder,
                            const std::string& below) override {
    std::filesystem::path at = Resolved(folder);
    for (const std::filesystem::path& part : std::filesystem::path(below)) {
      at = Normal(at / part);
      if (links.count(at.generic_string())) throw EInOutError(5);
      if (const auto mount = mounts.find(at.generic_string());
          mount != mounts.end())
        at = Normal(at.parent_path() / mount->second);
    }
    const std::string wanted = NameKeyOf(at.generic_string());
    if (const auto it = unreadable.find(wanted); it != unreadable.end())
      throw EInOutError(it->second);
    if (KindAt(wanted) != PathKind::kFolder) throw EInOutError(3);
    std::map<std::string, EntryKind> entries;
    // Every spelling the fake knows, and each folder on its way.
    std::vector<std::string> spellings;
    for (const auto& [name, bytes] : disk.files) spellings.push_back(name);
    for (const auto& [name, to] : links) spellings.push_back(name);
    for (const auto& [name, to] : mounts) spellings.push_back(name);
    spellings.insert(spellings.end(), folders.begin(), folders.end());
    for (const std::string& spelling : spellings) {
      std::filesystem::path prefix;
      for (const std::filesystem::path& part :
           std::filesystem::path(spelling)) {
        const std::filesystem::path above = prefix.empty() ? "." : prefix;
        prefix /= part;
        if (part == "." || part == ".." ||
            Resolved(above.generic_string()) != wanted)
          continue;
        entries.emplace(part.string(), EntryKindOf(prefix.generic_string()));
      }
    }
    FolderContents contents{FileIdentity{0, std::hash<std::string>()(wanted)},
                            {}};
    for (const auto& [name, kind] : entries)
      contents.entries.push_back({name, kind});
    return contents;
  }
  bool MessagesReadAsUtf8() override { return messages_read_as_utf8; }
  const MessageCharset* MessagesCharset() override { return messages_charset; }
  std::vector<std::string> Expand(const std::string& argument) override {
    const auto it = expansions.find(argument);
    if (it == expansions.end()) return {argument};
    if (it->second.empty()) throw EInOutError(2);
    return it->second;
  }

 private:
  // One spelling for each file or folder, with "/" between its names:
  // links and mounts followed, "." and ".." taken away, and the letter case
  // too when names ignore it.
  std::string Resolved(const std::string& path) {
    std::filesystem::path at = ".";
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
      at = Normal(at / part);
      for (const auto* to : {&links, &mounts}) {
        if (const auto link = to->find(at.generic_string()); link != to->end())
          at = Normal(at.parent_path() / link->second);
      }
    }
    std::string resolved = NameKeyOf(at.generic_string());
    for (const auto& [name, same] : other_names) {
      if (NameKeyOf(name) == resolved) return NameKeyOf(same);
    }
    return resolved;
  }

  // "." and ".." taken away, and a final "/".
  static std::filesystem::path Normal(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path())
      normal = normal.parent_path();
    return normal.empty() ? "." : normal;
  }

  // What the resolved path `wanted` is.
  PathKind KindAt(const std::string& wanted) {
    if (wanted == ".") return PathKind::kFolder;
    for (const std::string& folder : folders) {
      if (Resolved(folder) == wanted) return PathKind::kFolder;
    }
    for (const auto& [name, bytes] : disk.files) {
      const std::string file = Resolved(name);
      if (file == wanted) return PathKind::kOther;
      if (file.starts_with(wanted + "/")) return PathKind::kFolder;
    }
    return PathKind::kNothing;
  }

  // What a walk sees at `spelling`, links to folders not followed.
  EntryKind EntryKindOf(const std::string& spelling) {
    const PathKind kind = KindAt(Resolved(spelling));
    if (links.count(Normal(spelling).generic_string()))
      return kind == PathKind::kOther ? EntryKind::kFile : EntryKind::kOther;
    return kind == PathKind::kFolder  ? EntryKind::kFolder
           : kind == PathKind::kOther ? EntryKind::kFile
                                      : EntryKind::kOther;
  }

  // Standard output outlives each conversion's handle on it.
  class Forward : public OutputFile {
   public:
    Forward(OutputFile& to, std::optional<int> fail_with)
        : to_(to), fail_with_(fail_with) {}
    void Write(const char* data, std::size_t size) override {
      if (fail_with_) throw EInOutError(*fail_with_);
      to_.Write(data, size);
    }
    void Close() override {}

   private:
    OutputFile& to_;
    std::optional<int> fail_with_;
  };
};

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunCommand(FakeCommandSystem& system,
                   const std::vector<std::string>& args) {
  const int status = RunTst2txt("tst2txt", args, system);
  return {status, system.out_text.text, system.err_text.text};
}

TEST(CommandTest, ConvertsEachFileAndGoesOnAfterAFailure) {
  FakeCommandSystem system;
  system.disk.files = {{"a.tst", kA}, {"b.tst", kB}};
  const Outcome outcome = RunCommand(system, {"a.tst", "none.tst", "b.tst"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "a.txt\nb.txt\n");
  EXPECT_EQ(outcome.err, "tst2txt: none.tst: File not found.\n");
  EXPECT_EQ(system.disk.files.at("a.txt"), kListingA);
  EXPECT_EQ(system.disk.files.at("b.txt"), kListingB);
  EXPECT_EQ(system.disk.files.at("a.tst"), kA);
}

TEST(CommandTest, StandardOutputTakesTheListingsAndNoFileIsMade) {
  FakeCommandSystem system;
  system.disk.files = {{"a.tst", kA}};
  system.standard_input = kB;
  const Outcome outcome = RunCommand(system, {"-c", "a.tst", "-"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(system.standard_output.bytes(), kListingA + kListingB);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(system.disk.files.count("a.txt"), 0u);
}

TEST(CommandTest, ASecondFileForTheSameListingFailsAndTheFirstIsKept) {
  FakeCommandSystem system;
  system.disk.files = {{"a.part1.tst", kA}, {"a.part2.tst", kB}};
  const Outcome outcome = RunCommand(system, {"a.part1.tst", "a.part2.tst"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "a.txt\n");
  EXPECT_EQ(outcome.err,
            "tst2txt: a.part2.tst: its listing a.txt was written for "
            "a.part1.tst in this run; kept that one\n");
  EXPECT_EQ(system.disk.files.at("a.txt"), kListingA);
}

TEST(CommandTest, WildcardsExpandToTheirFilesAndAnEmptyMatchFails) {
  FakeCommandSystem system;
  system.disk.files = {{"a.tst", kA}, {"b.tst", kB}};
  system.expansions = {{"*.tst", {"a.tst", "b.tst"}}, {"z*.tst", {}}};
  const Outcome outcome = RunCommand(system, {"-q", "z*.tst", "*.tst"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tst2txt: z*.tst: File not found.\n");
  EXPECT_EQ(system.disk.files.at("b.txt"), kListingB);
}

// What is printed must not be lost silently; a reader that went away ends
// the run quietly, as for any filter.
TEST(CommandTest, FailedWritesOfWhatIsPrinted) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"a.tst"}, kDiskFull, "tst2txt: write error: Disk full.\n"},
      {{"--help"}, kDiskFull, "tst2txt: write error: Disk full.\n"},
      {{"--version"}, 6, "tst2txt: write error: File not open.\n"},
      {{"a.tst"}, 109, ""},   // a broken pipe
      {{"--help"}, 232, ""},  // Windows: the pipe is being closed
      {{"a.tst"}, 233, ""},   // Windows: the pipe has no reader
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " failing with " + std::to_string(c.code));
    FakeCommandSystem system;
    system.disk.files = {{"a.tst", kA}};
    system.out_text.fail_with = c.code;
    const Outcome outcome = RunCommand(system, c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
  }
}

// A reader that went away (`| head -1`, SIGPIPE ignored) ends the run
// without a word: the files after it would be converted for no one. So
// does any other failure of standard output under -c (closed, a full
// disk), said once as a write error.
TEST(CommandTest, StandardOutputGoneEndsTheRun) {
  struct Case {
    std::vector<std::string> args;
    int code;
    bool listing;  // -c: the listing fails, else the path printed after it
    std::string err;
    int inputs_opened;
  };
  const Case cases[] = {
      {{"-c", "a.tst", "b.tst"}, 109, true, "", 1},
      {{"-c", "a.tst", "b.tst"}, 232, true, "", 1},
      {{"-c", "a.tst", "b.tst"}, 233, true, "", 1},
      {{"a.tst", "b.tst"}, 109, false, "", 1},
      {{"a.tst", "b.tst"}, 233, false, "", 1},
      {{"-c", "a.tst", "b.tst"},
       kInvalidHandle,
       true,
       "tst2txt: write error: File not open.\n",
       1},
      {{"-c", "a.tst", "b.tst"},
       kDiskFull,
       true,
       "tst2txt: write error: Disk full.\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " failing with " + std::to_string(c.code));
    FakeCommandSystem system;
    system.disk.files = {{"a.tst", kA}, {"b.tst", kB}};
    if (c.listing)
      system.standard_output_fails_with = c.code;
    else
      system.out_text.fail_with = c.code;
    const Outcome outcome = RunCommand(system, c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(system.disk.open_files(), 0);
    EXPECT_EQ(std::count(system.disk.log().begin(), system.disk.log().end(),
                         FileOperation::kOpenInput),
              c.inputs_opened);
  }
}

// A listing that is there already is replaced only by a whole one: a
// failure on the way, a full disk or a test file cut while it is read,
// leaves it as it was (with -e too).
TEST(CommandTest, AFailureHalfwayKeepsTheOldListing) {
  for (const auto& [operation, code] :
       {std::pair{FileOperation::kWrite, 101},
        std::pair{FileOperation::kCloseOutput, 101},
        std::pair{FileOperation::kRead, kFileChanged}}) {
    for (const char* encoding : {"", "-ewindows-1251"}) {
      SCOPED_TRACE(NameOf(operation));
      SCOPED_TRACE(encoding);
      FakeCommandSystem system;
      system.disk.files = {{"a.tst", kA}, {"a.txt", "old listing"}};
      system.disk.FailOn(operation, 1, code);
      std::vector<std::string> args = {"a.tst"};
      if (*encoding) args.push_back(encoding);
      const Outcome outcome = RunCommand(system, args);
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.out, "");
      const std::string failed =
          operation == FileOperation::kRead ? "a.tst: " : "a.txt: ";
      const std::string of =
          operation == FileOperation::kRead ? "" : " (listing of a.tst)";
      EXPECT_EQ(outcome.err, "tst2txt: " + failed +
                                 WithFinalPeriod(InOutErrorMessage(code)) + of +
                                 "\n");
      EXPECT_EQ(system.disk.files.at("a.txt"), "old listing");
      EXPECT_EQ(system.disk.files.at("a.tst"), kA);
      EXPECT_EQ(system.disk.open_files(), 0);
    }
  }
}

// `tst2txt a.tst > a.txt`: the printed path would overwrite the listing's
// first bytes. Refused before anything is written, with -q too, as on
// Windows the shell's open of the file keeps it from being written.
TEST(CommandTest, StandardOutputThatIsTheListingIsRefused) {
  for (const char* quiet : {"", "-q"}) {
    SCOPED_TRACE(quiet);
    FakeCommandSystem system;
    system.disk.files = {{"a.tst", kA}, {"b.tst", kB}, {"a.txt", "as it was"}};
    system.standard_output_file = "a.txt";
    std::vector<std::string> args = {"a.tst", "b.tst"};
    if (*quiet) args.push_back(quiet);
    const Outcome outcome = RunCommand(system, args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, *quiet ? "" : "b.txt\n");
    EXPECT_EQ(outcome.err,
              "tst2txt: a.tst: standard output is its listing a.txt; nothing "
              "written (-c prints the listing)\n");
    EXPECT_EQ(system.disk.files.at("a.txt"), "as it was");
    EXPECT_EQ(system.disk.files.at("b.txt"), kListingB);
    EXPECT_EQ(system.disk.files.at("a.tst"), kA);
  }
}

// Converting one file again adds nothing: done once, with a warning, as cp
// does for a source named twice. Two different files that name one
// listing remain an error (above).
TEST(CommandTest, AFileNamedTwiceIsConvertedOnce) {
  FakeCommandSystem system;
  system.disk.files = {{"a.tst", kA}, {"b.tst", kB}};
  const Outcome outcome =
      RunCommand(system, {"a.tst", "b.tst", "./a.tst", "b/../a.tst"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "a.txt\nb.txt\n");
  EXPECT_EQ(outcome.err,
            "tst2txt: ./a.tst: warning: specified more than once\n"
            "tst2txt: b/../a.tst: warning: specified more than once\n");
  EXPECT_EQ(system.disk.files.at("a.txt"), kListingA);
}

// A file is known by its identity, whatever its spelling: through a link,
// in another letter case where names ignore it. Named again, it is done
// once, with -c and --check too.
TEST(CommandTest, AFileMetAgainByAnySpellingIsDoneOnce) {
  const std::string warned =
      "tst2txt: l/a.tst: warning: specified more than once\n";
  const struct {
    std::vector<std::string> args;
    bool ignore_case;
    std::string out, err, standard_output;
  } cases[] = {
      {{"a.tst", "l/a.tst"}, false, "a.txt\n", warned, ""},
      {{"-c", "a.tst", "l/a.tst"}, false, "", warned, kListingA},
      {{"--check", "q.tst", "l/a.tst", "./q.tst", "a.tst"},
       false,
       "",
       "q.tst:1: note: this title has no text, so it is left out of the "
       "listing [empty-item]\n"
       "tst2txt: ./q.tst: warning: specified more than once\n"
       "tst2txt: a.tst: warning: specified more than once\n",
       ""},
      {{"a.tst", "A.TST", "l/A.Tst"},
       true,
       "a.txt\n",
       "tst2txt: A.TST: warning: specified more than once\n"
       "tst2txt: l/A.Tst: warning: specified more than once\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    FakeCommandSystem system;
    system.links = {{"l", "."}};
    system.names_ignore_case = c.ignore_case;
    // The disk's files by each spelling that the case gives.
    for (const char* name : {"a.tst", "l/a.tst", "A.TST", "l/A.Tst"})
      system.disk.files[name] = kA;
    system.disk.files["q.tst"] = "Title=\r\n";
    const Outcome outcome = RunCommand(system, c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(system.standard_output.bytes(), c.standard_output);
    EXPECT_EQ(
        system.disk.files.count("l/a.txt") + system.disk.files.count("A.txt"),
        0u);
  }
}

// One listing per run is told by the listing's place, its folder's
// identity and its name as the file system compares names, so that no
// spelling of it can slip by.
TEST(CommandTest, ASecondFileForTheSamePlaceOfListingFails) {
  const struct {
    std::string second;
    bool ignore_case;
    std::string listing;
  } cases[] = {
      {"l/a.part2.tst", false, "l/a.txt"},
      {"./l/a.part2.tst", false, "./l/a.txt"},
      {"A.part2.tst", true, "A.txt"},
      {"l/A.PART2.TST", true, "l/A.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    FakeCommandSystem system;
    system.links = {{"l", "."}};
    system.names_ignore_case = c.ignore_case;
    system.disk.files = {{"a.part1.tst", kA}, {c.second, kB}};
    const Outcome outcome = RunCommand(system, {"a.part1.tst", c.second});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "a.txt\n");
    EXPECT_EQ(outcome.err, "tst2txt: " + c.second + ": its listing " +
                               c.listing +
                               " was written for a.part1.tst in this run; "
                               "kept that one\n");
    EXPECT_EQ(system.disk.files.at("a.txt"), kListingA);
    EXPECT_EQ(system.disk.files.count(c.listing), 0u);
  }
}

// `tst2txt x.tst x.txt`: the listing of the first FILE would be the second,
// replaced before it is read. Refused before anything is converted, in
// either order, by any spelling, and for another name of the same file (a
// hard link); a FILE that is its own listing is refused as such. Both are
// left as they were.
TEST(CommandTest, AFileWhoseListingIsAnotherFileOfTheRunIsRefused) {
  const std::string refused =
      "tst2txt: x.tst: its listing x.txt would replace ";
  const std::string nothing = ", which this run reads; nothing written\n";
  const auto own = [](const std::string& file) {
    return "tst2txt: " + file + ": I/O error 32. (listing of " + file + ")\n";
  };
  const struct {
    std::vector<std::string> args;
    std::string other;  // the FILE that x.tst's listing would replace
    std::string err;
  } cases[] = {
      {{"x.tst", "x.txt"}, "x.txt", refused + "x.txt" + nothing + own("x.txt")},
      {{"x.txt", "x.tst"}, "x.txt", own("x.txt") + refused + "x.txt" + nothing},
      {{"x.tst", "l/x.txt"},
       "l/x.txt",
       refused + "l/x.txt" + nothing + own("l/x.txt")},
      {{"-q", "./x.txt", "b.tst", "x.tst"},
       "./x.txt",
       own("./x.txt") + refused + "./x.txt" + nothing},
      // y.tst is another name of x.txt: its own listing is y.txt.
      {{"-q", "x.tst", "y.tst"}, "y.tst", refused + "y.tst" + nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    FakeCommandSystem system;
    system.links = {{"l", "."}};
    system.other_names = {{"y.tst", "x.txt"}};
    system.disk.files = {
        {"x.tst", kA}, {c.other, "Title=U\r\n"}, {"b.tst", kB}};
    if (c.other == "y.tst") system.disk.files["x.txt"] = "Title=U\r\n";
    const Outcome outcome = RunCommand(system, c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(system.disk.files.at(c.other), "Title=U\r\n");
    EXPECT_EQ(system.disk.files.at("x.tst"), kA);
    for (const auto& [name, bytes] : system.disk.files)
      EXPECT_NE(bytes, kListingA) << "x.tst converted into " << name;
  }
}

// A failure of the listing names the listing, and the test file it is
// for; one of the test file names the test file alone. The messages are
// the error table's.
TEST(CommandTest, AFailureNamesTheFileThatFailed) {
  const struct {
    FileOperation operation;
    int code;
    std::string err;
  } cases[] = {
      {FileOperation::kCreateOutput, kAccessDenied,
       "tst2txt: a.txt: File access denied. (listing of a.tst)\n"},
      {FileOperation::kCreateOutput, kSharingViolation,
       "tst2txt: a.txt: I/O error 32. (listing of a.tst)\n"},
      {FileOperation::kWrite, kDiskFull,
       "tst2txt: a.txt: Disk full. (listing of a.tst)\n"},
      {FileOperation::kCloseOutput, kDiskFull,
       "tst2txt: a.txt: Disk full. (listing of a.tst)\n"},
      {FileOperation::kOpenInput, kAccessDenied,
       "tst2txt: a.tst: File access denied.\n"},
      {FileOperation::kRead, 1117, "tst2txt: a.tst: I/O error 1117.\n"},
      {FileOperation::kCloseInput, kInvalidHandle,
       "tst2txt: a.tst: File not open.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    FakeCommandSystem system;
    system.disk.files = {{"a.tst", kA}, {"b.tst", kB}};
    system.disk.FailOn(c.operation, 1, c.code);
    const Outcome outcome = RunCommand(system, {"a.tst", "b.tst"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "b.txt\n");
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(system.disk.files.at("a.tst"), kA);
    EXPECT_EQ(system.disk.open_files(), 0);
  }
}

// A newline in a name would split its line in two: such names are shown
// quoted as a shell reads them back, plain names stay plain.
TEST(CommandTest, NamesWithControlCharactersAreShownQuoted) {
  FakeCommandSystem system;
  system.disk.files = {{"a\nb.tst", kA}};
  const Outcome outcome = RunCommand(system, {"a\nb.tst", "c\n.tst"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "'a'$'\\n''b.txt'\n");
  EXPECT_EQ(outcome.err, "tst2txt: 'c'$'\\n''.tst': File not found.\n");
  EXPECT_EQ(system.disk.files.at("a\nb.txt"), kListingA);
}

// `path` with the separator that this system puts between names, as the
// walk of -r and -o DIR join them: "/" on POSIX, "\\" on Windows.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/',
               static_cast<char>(std::filesystem::path::preferred_separator));
  return path;
}

std::vector<std::string> Native(std::vector<std::string> paths) {
  for (std::string& path : paths) path = Native(path);
  return paths;
}

std::map<std::string, std::string> Native(
    const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> native;
  for (const auto& [name, bytes] : files) native[Native(name)] = bytes;
  return native;
}

// The files of the disk that a run changed or made, and no other.
std::map<std::string, std::string> Changed(
    const std::map<std::string, std::string>& before,
    const std::map<std::string, std::string>& after) {
  std::map<std::string, std::string> changed;
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != bytes) changed[name] = bytes;
  }
  return changed;
}

// -r converts the files named .tst in any case in a folder and below, in
// name order, each listing beside its test file. A link to a folder is
// not entered, a link to a file is the file, a folder that cannot be read
// is told and passed over, and one met again by another path (a bind
// mount) is walked once.
TEST(CommandTest, RecursiveConvertsTheTestFilesOfATree) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"-r", "t"}, 0, "t/B.txt\nt/a.txt\nt/f.txt\nt/sub/c.txt\n", ""},
      {{"-r", "b.tst", "t/sub"}, 0, "b.txt\nt/sub/c.txt\n", ""},
      {{"-q", "-r", "b.tst", "t", "t/sub/."},
       0,
       "",
       "tst2txt: t/f.tst: warning: specified more than once\n"
       "tst2txt: t/sub/./c.tst: warning: specified more than once\n"},
      {{"-r", "u"}, 1, "u/d.txt\n", "tst2txt: u/locked: File access denied.\n"},
      {{"-r", "m"},
       0,
       "m/e.txt\n",
       "tst2txt: m/loop: warning: the same folder as m, walked once\n"},
      {{"-r", "empty"}, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    FakeCommandSystem system;
    system.links = {{"t/up", ".."}, {"t/f.tst", "../b.tst"}, {"u/l.tst", "."}};
    system.mounts = {{"m/loop", "."}};
    system.folders = {"empty", "t/empty", "u/locked"};
    system.unreadable = {{"u/locked", kAccessDenied}};
    system.disk.files = Native({{"b.tst", kB},
                                {"t/a.tst", kA},
                                {"t/B.TST", kB},
                                {"t/notes.txt", "notes"},
                                {"t/.tst", kA},
                                {"t/f.tst", kB},
                                {"t/sub/c.tst", kA},
                                {"u/d.tst", kB},
                                {"u/locked/g.tst", kA},
                                {"m/e.tst", kA}});
    const auto before = system.disk.files;
    const Outcome outcome = RunCommand(system, Native(c.args));
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, Native(c.out));
    EXPECT_EQ(outcome.err, Native(c.err));
    std::map<std::string, std::string> made;
    std::string printed = Native(c.out);
    for (std::size_t end; (end = printed.find('\n')) != std::string::npos;
         printed.erase(0, end + 1)) {
      const std::string listing = printed.substr(0, end);
      made[listing] = system.disk.files.count(listing)
                          ? system.disk.files.at(listing)
                          : "(none)";
    }
    if (c.args[0] != "-q") {
      EXPECT_EQ(Changed(before, system.disk.files), made);
    }
    EXPECT_EQ(system.disk.open_files(), 0);
  }
}

// A folder is told as one when it cannot be opened as a test file (as on
// Windows), -r or not; any other file that cannot be opened is not.
TEST(CommandTest, AFolderGivenAsATestFileIsToldAsOne) {
  for (const char* option : {"-q", "-c"}) {
    SCOPED_TRACE(option);
    FakeCommandSystem system;
    system.disk.files = Native({{"t/a.tst", kA}, {"b.tst", kB}});
    system.disk.FailOn(FileOperation::kOpenInput, 1, kAccessDenied);
    Outcome outcome = RunCommand(system, {option, "t"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "tst2txt: t: is a folder; -r converts the .tst files in it\n");
    FakeCommandSystem other;
    other.disk.files = system.disk.files;
    other.disk.FailOn(FileOperation::kOpenInput, 1, kAccessDenied);
    outcome = RunCommand(other, {option, "b.tst"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "tst2txt: b.tst: File access denied.\n");
  }
}

// -o DIR takes the listings: a FILE's straight into DIR, those of -r at
// their places below the folder given, folders made on the way. A DIR
// that is no folder is a usage error, before anything is converted. One
// listing per place holds in DIR too, in a folder that the run made, and
// a listing in DIR that is a FILE of the run is not replaced.
TEST(CommandTest, OutputDirTakesTheListings) {
  const std::string usage = "Try \"tst2txt --help\" for more information.\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::map<std::string, std::string> made;
  } cases[] = {
      {{"-q", "-o", "out", "a.tst", "t/sub/c.tst"},
       0,
       "",
       {{"out/a.txt", kListingA}, {"out/c.txt", kListingA}}},
      {{"-q", "-o", "./out/", "a.tst"}, 0, "", {{"out/a.txt", kListingA}}},
      {{"-q", "-r", "-o", "out", "t"},
       0,
       "",
       {{"out/b.txt", kListingB}, {"out/sub/c.txt", kListingA}}},
      {{"-q", "-r", "-o", "out", "p"},
       1,
       Native("tst2txt: p/sub/a.part2.tst: its listing out/sub/a.txt was "
              "written for p/sub/a.part1.tst in this run; kept that one\n"),
       {{"out/sub/a.txt", kListingA}}},
      {{"-q", "-o", "out", "x.tst", "out/x.txt"},
       1,
       Native("tst2txt: x.tst: its listing out/x.txt would replace "
              "out/x.txt, which this run reads; nothing written\n"
              "tst2txt: out/x.txt: ") +
           "I/O error 32. (listing of " + Native("out/x.txt") + ")\n",
       {}},
      {{"-o", "none", "a.tst"},
       2,
       "tst2txt: -o none: no such folder\n" + usage,
       {}},
      {{"-o", "a.tst/out", "a.tst"},
       2,
       Native("tst2txt: -o a.tst/out: no such folder\n") + usage,
       {}},
      {{"-o", "a.tst", "t/b.tst"},
       2,
       "tst2txt: -o a.tst: not a folder\n" + usage,
       {}},
      {{"-o", "shut", "a.tst"},
       2,
       "tst2txt: -o shut: File access denied.\n" + usage,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 2] + " " + c.args.back());
    FakeCommandSystem system;
    system.folders = {"out", "shut"};
    system.untold = {{"shut", kAccessDenied}};
    system.disk.files = Native({{"a.tst", kA},
                                {"t/b.tst", kB},
                                {"t/sub/c.tst", kA},
                                {"p/sub/a.part1.tst", kA},
                                {"p/sub/a.part2.tst", kB},
                                {"x.tst", kA},
                                {"out/x.txt", "Title=U\r\n"}});
    const auto before = system.disk.files;
    const Outcome outcome = RunCommand(system, Native(c.args));
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(Changed(before, system.disk.files), Native(c.made));
    EXPECT_EQ(system.disk.open_files(), 0);
  }
}

// Each finding as --check prints it: the line it points at, what was
// lost and what to do, and its name.
TEST(CheckTest, TellsEachFindingOnItsLine) {
  const struct {
    std::string test_file;
    std::string err;
  } cases[] = {
      {"Title=T\r\nQuestionLine=q\r\n",
       "q.tst:2: warning: the question "
       "begun here is never closed by [Question] or [End], so it is not in "
       "the listing [unclosed-question]\n"},
      {"QuestionLine=q\r\nTitle=T\r\n",
       "q.tst:2: warning: because of this title, the question begun at "
       "line 1 is not in the listing; close the question with [Question] or "
       "[End] before the title [title-in-question]\n"},
      {"Title=T\nQuestionLine=q\n",
       "q.tst:1: warning: this file's lines "
       "end with LF alone, which ends no line here: all up to the first CR "
       "is one line; save it with CR LF line ends [lf-line-ends]\n"},
      {"  Title=Quiz\r\n",
       "q.tst:1: warning: \"  Title=Quiz\": the text is "
       "taken from byte 7 of the line, counted from its start, not from the "
       "marker \"Title=\"; put the marker at the start of the line "
       "[marker-not-at-start]\n"},
      {"QuestionLine1=abc\r\n[End]\r\n",
       "q.tst:1: warning: "
       "\"QuestionLine1=abc\": the text is taken from byte 14 of the line, "
       "counted from its start, not from the marker \"QuestionLine\"; put "
       "the marker at the start of the line [marker-not-at-start]\n"},
      {"[question]\r\n",
       "q.tst:1: warning: \"[question]\" is ignored: "
       "a marker works only with its capital and small letters as in "
       "\"[Question]\" [marker-case]\n"},
      {"Title=T\r\n\x1ATitle=U\r\n",
       "q.tst:2: warning: a Ctrl-Z ends the "
       "input here, and the text after it is ignored; remove the Ctrl-Z "
       "[ctrl-z]\n"},
      {std::string("\xFF\xFET\0", 4),
       "q.tst:1: warning: this file is "
       "UTF-16, in which no marker matches, so the listing is empty; save "
       "it as ANSI (Windows-1251) or UTF-8 [utf-16]\n"},
      // Its CR LF is no CR LF to the rules: the encoding is the one cause.
      {std::string("\xFF\xFET\0\r\0\n\0", 8),
       "q.tst:1: warning: this file is "
       "UTF-16, in which no marker matches, so the listing is empty; save "
       "it as ANSI (Windows-1251) or UTF-8 [utf-16]\n"},
      {std::string("\xFF\xFE\0\0T\0\0\0\r\0\0\0\n\0\0\0", 16),
       "q.tst:1: warning: this file is "
       "UTF-32, in which no marker matches, so the listing is empty; save "
       "it as ANSI (Windows-1251) or UTF-8 [utf-32]\n"},
      {"\xEF\xBB\xBFTitle=x\r\n",
       "q.tst:1: warning: this file starts with a UTF-8 byte-order mark "
       "(BOM), three bytes that the rules take as text of this line: a marker "
       "at "
       "its start is not at the start, and \"Title=x\" gives \"le=x\"; save "
       "the file as UTF-8 without a byte-order mark [utf-8-bom]\n"},
      {"Title=A [End]\r\n",
       "q.tst:1: warning: \"Title=A [End]\": only one "
       "rule takes a line, and this line's \"[End]\" is not acted on; put "
       "it on a line of its own [two-markers]\n"},
      {"Title=\r\n",
       "q.tst:1: note: this title has no text, so it is left "
       "out of the listing [empty-item]\n"},
      {"[End]\tQ\xE9\r\n", ""},  // a tab and a byte past ASCII, no finding
      {"title=\tQ\xE9" + std::string(60, 'x') + "\r\n",
       "q.tst:1: warning: "
       "\"title=\\x09Q\\xE9" +
           std::string(51, 'x') +
           "...\" is ignored: "
           "a marker works only with its capital and small letters as in "
           "\"Title=\" [marker-case]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    FakeCommandSystem system;
    system.disk.files = {{"q.tst", c.test_file}};
    const Outcome outcome = RunCommand(system, {"--check", "q.tst"});
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
    // A note is no fault of the file's.
    EXPECT_EQ(outcome.status,
              c.err.find(": warning: ") == std::string::npos ? 0 : 1);
    EXPECT_EQ(system.disk.files.size(), 1u);  // no listing
  }
}

// Every kind, the ones to come too, as the command tells it: the frame of
// "warning:" or "note:" as its row says and its name, which editors and
// scripts read ("[a-z0-9-]+", one a kind), and a sentence of one line with
// each placeholder filled, one a kind. The cases above hold each text's
// words; this holds every kind to the frame.
TEST(CheckTest, TellsEveryKindInItsFrame) {
  std::set<std::string> names, texts;
  for (const FindingKind kind : kFindingKinds) {
    const std::string name(NameOf(kind));
    SCOPED_TRACE(name);
    Finding finding = FindingOn(3, kind);
    finding.excerpt = "QuestionLine=q Title=x";
    finding.marker = &kMarkerTable[0];
    finding.other_line = 1;
    std::string told;
    FindingReporter(nullptr).Report("q.tst", finding, &told);
    const std::string frame =
        std::string("q.tst:3: ") + (IsNote(kind) ? "note: " : "warning: ");
    ASSERT_EQ(told.rfind(frame, 0), 0u) << told;
    const std::string end = " [" + name + "]\n";
    ASSERT_TRUE(told.ends_with(end)) << told;
    const std::string text =
        told.substr(frame.size(), told.size() - frame.size() - end.size());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("%\n\x01"), std::string::npos) << text;
    EXPECT_TRUE(texts.insert(text).second) << "a text of another kind";
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
              std::string::npos);
    EXPECT_TRUE(names.insert(name).second) << "a name of another kind";
  }
}

// A conversion tells what it finds on its way, -q or not, and -w silences
// it; the listing and the status are the same either way.
TEST(CheckTest, AConversionWarnsOnItsWayUnlessTold) {
  const std::string test_file = "QuestionLine=a\r\nTitle=T\r\n";
  const std::string warning =
      "q.tst:2: warning: because of this title, the question begun at line "
      "1 is not in the listing; close the question with [Question] or [End] "
      "before the title [title-in-question]\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"q.tst"}, warning},       {{"-q", "q.tst"}, warning},
      {{"-w", "q.tst"}, ""},      {{"--no-warnings", "-c", "q.tst"}, ""},
      {{"-c", "q.tst"}, warning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    FakeCommandSystem system;
    system.disk.files = {{"q.tst", test_file}};
    const Outcome outcome = RunCommand(system, c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, c.err);
    const std::string listing = system.disk.files.count("q.txt")
                                    ? system.disk.files.at("q.txt")
                                    : system.standard_output.bytes();
    EXPECT_EQ(listing, "T\r\n");
  }
}

// What a file's first bytes show costs a conversion nothing to tell, as
// --check does: a UTF-8 byte-order mark ("Title=x" gives "le=x"), and a
// UTF-16 or UTF-32 file, once, with nothing else (its "\r\0\n\0" is
// no CR LF to the rules).
TEST(CheckTest, AConversionTellsWhatTheFirstBytesShow) {
  const struct {
    std::string test_file;
    std::string name;
    std::string listing;
  } cases[] = {
      {"\xEF\xBB\xBFTitle=x\r\nQuestionLine=q\r\n[End]\r\n", "utf-8-bom",
       "le=x\r\n1.  q\r\n"},
      {std::string("\xFF\xFEQ\0\r\0\n\0\x1A\x04", 10), "utf-16", ""},
      {std::string("Q\0\0\0\r\0\0\0\n\0\0\0", 12), "utf-32", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCommandSystem system;
    system.disk.files = {{"q.tst", c.test_file}};
    const Outcome outcome = RunCommand(system, {"q.tst"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err.rfind("q.tst:1: warning: ", 0), 0) << outcome.err;
    EXPECT_EQ(outcome.err.find("\n"), outcome.err.size() - 1) << outcome.err;
    EXPECT_NE(outcome.err.find(" [" + c.name + "]\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(system.disk.files.at("q.txt"), c.listing);
    EXPECT_EQ(system.disk.files.at("q.tst"), c.test_file);
  }
}

// Messages read as UTF-8 (a UTF-8 locale) quote a line's valid UTF-8 as
// text, and only what is not as \xNN: bytes that are no UTF-8, control
// characters (C1 too, U+009B would start a terminal's command), and not a
// character that the quote's end cuts, which "..." tells of.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST(CheckTest, QuotesValidUtf8AsTextWhereMessagesAreUtf8) {
  const std::string kQuote = "\"[question] \xD0\x9A\xD0\xB2\xD1\x96\xD0\xB7";
  const struct {
    bool utf8;
    std::string line;
    std::string quote;
  } cases[] = {
      {true, "[question] Квіз", kQuote + "\""},
      {false, "[question] Квіз",
       "\"[question] \\xD0\\x9A\\xD0\\xB2\\xD1\\x96\\xD0\\xB7\""},
      {true, "[question] Квіз\xFF\xD0\t\xC2\x9B",
       kQuote + "\\xFF\\xD0\\x09\\xC2\\x9B\""},
      {true, "[question] \xCA\xE2\xB3\xE7",  // Windows-1251, not UTF-8
       "\"[question] \\xCA\\xE2\\xB3\\xE7\""},
      // The 25th "Ї" straddles the quote's 60th byte.
      {true, "[question] " + Repeated("Ї", 30),
       "\"[question] " + Repeated("Ї", 24) + "...\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakeCommandSystem system;
    system.messages_read_as_utf8 = c.utf8;
    system.disk.files = {{"q.tst", c.line + "\r\n"}};
    const Outcome outcome = RunCommand(system, {"--check", "q.tst"});
    EXPECT_EQ(outcome.err.rfind("q.tst:1: warning: " + c.quote, 0), 0)
        << outcome.err;
  }
}

// Findings go out a buffer at a time: more than a buffer holds are all
// told, in line order, and a failure after them is told after them.
TEST(CheckTest, TellsEveryFindingOfALongFileInOrder) {
  FakeCommandSystem system;
  std::string lines, told;
  for (int i = 1; i <= 3000; ++i) {
    lines += "[question] " + std::to_string(i) + "\r\n";
    told += "q.tst:" + std::to_string(i) + ": warning: \"[question] " +
            std::to_string(i) +
            "\" is ignored: a marker works only with its capital and small "
            "letters as in \"[Question]\" [marker-case]\n";
  }
  system.disk.files = {{"q.tst", lines}};
  const Outcome outcome = RunCommand(system, {"--check", "q.tst", "none.tst"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, told + "tst2txt: none.tst: File not found.\n");
}

// "Квіз" in Windows-1251, decoded for the quote; a failure to read is a
// failure of the run, as for a conversion.
TEST(CheckTest, DecodesTheQuoteAndGoesOnAfterAFailure) {
  FakeCommandSystem system;
  system.disk.files = {{"q.tst", "[question] \xCA\xE2\xB3\xE7\r\n"}};
  const Outcome outcome = RunCommand(
      system, {"--check", "-e", "windows-1251", "none.tst", "q.tst"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(
      outcome.err,
      "tst2txt: none.tst: File not found.\n"
      "q.tst:1: warning: \"[question] \xD0\x9A\xD0\xB2\xD1\x96\xD0\xB7\" is "
      "ignored: a marker works only with its capital and small letters as "
      "in \"[Question]\" [marker-case]\n");
}

// Messages in a charset of their own, here ASCII and three letters of
// KOI8-U: a line decoded by -e is quoted in it, and each character it
// lacks, each control character and each byte of no character as \xNN of
// the test file's bytes.
class FewLettersOfKoi8u : public MessageCharset {
 public:
  std::optional<std::string> Encode(std::string_view character) const override {
    if (character.size() == 1 &&
        static_cast<unsigned char>(character[0]) < 0x80)
      return std::string(character);
    if (character == "Г") return "\xE7";
    if (character == "е") return "\xC5";
    if (character == "о") return "\xCF";
    return std::nullopt;
  }
};

TEST(CheckTest, QuotesADecodedLineInTheMessagesCharset) {
  const FewLettersOfKoi8u koi8u;
  const struct {
    const char* charset;
    std::string line;
    std::string quote;
  } cases[] = {
      // "Гео «" and 0x98, which Windows-1251 leaves undefined.
      {"windows-1251", "title=\xC3\xE5\xEE \xAB\x98",
       "\"title=\xE7\xC5\xCF \\xAB\\x98\""},
      // U+0085 and U+009B, C1 controls, and a tab.
      {"iso-8859-5", "title=\x85\x9B\t", "\"title=\\x85\\x9B\\x09\""},
      // In UTF-8 a character is its bytes: all of them, or none.
      {"utf-8", "title=\xD0\x93\xD0\x96\xFF", "\"title=\xE7\\xD0\\x96\\xFF\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakeCommandSystem system;
    system.messages_charset = &koi8u;
    system.disk.files = {{"q.tst", c.line + "\r\n"}};
    const Outcome outcome =
        RunCommand(system, {"--check", "-e", c.charset, "q.tst"});
    EXPECT_EQ(outcome.err.rfind("q.tst:1: warning: " + c.quote + " is ", 0), 0)
        << outcome.err;
  }
}

// "Квіз" in Windows-1251, and the same in UTF-8.
TEST(CommandTest, EncodingWritesTheListingsInUtf8) {
  FakeCommandSystem system;
  system.disk.files = {{"q.tst", "Title=\xCA\xE2\xB3\xE7\r\n"}};
  const std::string utf8 = "\xD0\x9A\xD0\xB2\xD1\x96\xD0\xB7\r\n";
  EXPECT_EQ(RunCommand(system, {"-q", "-e", "windows-1251", "q.tst"}).status,
            0);
  EXPECT_EQ(system.disk.files.at("q.txt"), utf8);
  EXPECT_EQ(
      RunCommand(system, {"-c", "--encoding=windows-1251", "q.tst"}).status, 0);
  EXPECT_EQ(system.standard_output.bytes(), utf8);
  EXPECT_EQ(system.err_text.text, "");
}

TEST(CommandTest, UsageErrorsNameTheProgramAsStarted) {
  FakeCommandSystem system;
  EXPECT_EQ(RunTst2txt("tst2txt-cli", {"-x"}, system), 2);
  EXPECT_EQ(system.err_text.text,
            "tst2txt-cli: invalid option -- \"x\"\n"
            "Try \"tst2txt-cli --help\" for more information.\n");
}

TEST(OptionsTest, ParsesAsGetoptLongDoes) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: parsed
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"a.tst", "-q", "b.tst"}, "", {"a.tst", "b.tst"}},
      {{"--qu", "a.tst"}, "", {"a.tst"}},
      {{"--output-dir=out", "a.tst"}, "", {"a.tst"}},
      {{"-o", "out", "a.tst"}, "", {"a.tst"}},
      {{"-qr", "tree"}, "", {"tree"}},
      {{"--", "-q"}, "", {"-q"}},
      {{"-c", "-"}, "", {"-"}},
      {{"-"}, "\"-\" (standard input) needs -c or --check", {}},
      {{}, "no FILE given", {}},
      {{"-x"}, "invalid option -- \"x\"", {}},
      {{"--nope"}, "unrecognized option \"--nope\"", {}},
      {{"a.tst", "-o"}, "option requires an argument -- \"o\"", {}},
      {{"a.tst", "--encoding"},
       "option \"--encoding\" requires an argument",
       {}},
      {{"-c", "-o", "out", "a.tst"},
       "-c writes no listing file, so -o has nothing to place",
       {}},
      {{"--check", "-c", "a.tst"},
       "--check writes no listing, so -c and -o have nothing to do",
       {}},
      {{"--check", "-o", "out", "a.tst"},
       "--check writes no listing, so -c and -o have nothing to do",
       {}},
      {{"--check", "-"}, "", {"-"}},
      {{"-w", "--no-warn", "a.tst"}, "", {"a.tst"}},
      // An empty value is a slip, not "no option".
      {{"--encoding=", "windows-1251", "a.tst"},
       "--encoding (-e) needs a CHARSET, not an empty one",
       {}},
      {{"-e", "", "a.tst"},
       "--encoding (-e) needs a CHARSET, not an empty one",
       {}},
      {{"-o", "", "a.tst"},
       "--output-dir (-o) needs a DIR, not an empty one",
       {}},
      {{"--output-dir=", "a.tst"},
       "--output-dir (-o) needs a DIR, not an empty one",
       {}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, &options, &error), c.error.empty());
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(options.files, c.files);
    }
  }
}

TEST(ProgramNameTest, IsTheFileNameWithoutExe) {
  EXPECT_EQ(ProgramName("/usr/bin/tst2txt"), "tst2txt");
  EXPECT_EQ(ProgramName("C:\\Tools\\TST2TXT-CLI.EXE"), "TST2TXT-CLI");
  EXPECT_EQ(ProgramName("tst2txt-cli"), "tst2txt-cli");
  EXPECT_EQ(ProgramName(""), "tst2txt");
}

}  // namespace
