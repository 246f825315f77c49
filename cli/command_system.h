// The seam between the command and the system it runs on: files, folders
// and standard streams. A test puts a fake in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "folder_listing.h"

class MessageCharset;

// What a path names, links followed.
enum class PathKind { kNothing, kFolder, kOther };

// What the command needs of the system it runs on; a test puts a fake in
// its place.
class CommandSystem {
 public:
  virtual ~CommandSystem() = default;
  virtual FileSystem& files() = 0;
  // Text for people, written as UTF-8 with "\n" line ends: the listings'
  // paths, the help and the version on out(), messages on err().
  virtual OutputFile& out() = 0;
  virtual OutputFile& err() = 0;
  virtual std::unique_ptr<InputFile> OpenStandardInput() = 0;
  // For -c: the listings' bytes, as they are. Refuses (code 32) the very
  // file that `being_read` reads.
  virtual std::unique_ptr<OutputFile> OpenStandardOutput(
      const InputFile& being_read) = 0;
  // Whether `path` is the file that out() writes to, as when a shell's
  // `>` sends what is printed into a listing.
  virtual bool IsStandardOutput(const std::string& path) = 0;
  // Which file or folder `path` names, with how many names it has when
  // `names` is given, and a name as the file system compares names
  // (file_system.h).
  virtual std::optional<FileIdentity> IdentityOf(const std::string& path,
                                                 std::uint64_t* names) = 0;
  virtual std::string NameKeyOf(std::string_view name) = 0;
  // What `path` names, links followed. Throws EInOutError when the system
  // cannot tell.
  virtual PathKind KindOf(const std::string& path) = 0;
  // The entries of the folder `folder`, or with `below`, of the folder
  // `below` inside it, each folder on the way entered without following a
  // link: ReadFolder of folder_listing.h. All that a walk (-r) reads.
  virtual FolderContents ReadFolder(const std::string& folder,
                                    const std::string& below) = 0;
  // The files that a FILE argument names: itself, unless programs of this
  // system expand wildcards themselves (Windows). Throws EInOutError 2
  // for a pattern that matches nothing.
  virtual std::vector<std::string> Expand(const std::string& argument) = 0;
  // For -c: what the listing's bytes go through to `standard_output`
  // (from OpenStandardOutput). They are UTF-8 when `utf8` (-e), or else as
  // the test file has them. Unchanged, unless the system shows text on a
  // terminal of its own otherwise (a Windows console).
  virtual std::unique_ptr<OutputFile> ListingOutput(
      std::unique_ptr<OutputFile> standard_output, bool /*utf8*/) {
    return standard_output;
  }
  // Whether err() is read as UTF-8 (a UTF-8 locale; a Windows console,
  // which shows every character): a finding then quotes what is valid
  // UTF-8 of a test file's line as text, without -e.
  virtual bool MessagesReadAsUtf8() { return false; }
  // The charset that err() is read in where it is not UTF-8 (a KOI8-U
  // locale): a finding quotes a line decoded by -e in it. None where
  // messages are UTF-8 or their charset is not known.
  virtual const MessageCharset* MessagesCharset() { return nullptr; }
  // The pager that the help's example of -c pipes into.
  virtual std::string Pager() const { return "less"; }
};

// The files and standard streams of the system the program runs on; each
// platform's entry point adds the text streams and how FILEs expand.
class RealCommandSystem : public CommandSystem {
 public:
  FileSystem& files() override;
  std::unique_ptr<InputFile> OpenStandardInput() override;
  std::unique_ptr<OutputFile> OpenStandardOutput(
      const InputFile& being_read) override;
  bool IsStandardOutput(const std::string& path) override;
  std::optional<FileIdentity> IdentityOf(const std::string& path,
                                         std::uint64_t* names) override;
  std::string NameKeyOf(std::string_view name) override;
  PathKind KindOf(const std::string& path) override;
  FolderContents ReadFolder(const std::string& folder,
                            const std::string& below) override;
};
