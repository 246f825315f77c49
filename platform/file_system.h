// The seam between the conversion and the system. Everything the conversion
// does to files goes through these interfaces, so a test can put a fake in
// their place and make any single operation fail.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The characters that end a folder name in a path on this system: a fact
// of the platform, defined by its file layer (file_system_*.cc).
extern const std::string_view kPathSeparators;

// Every operation either succeeds or throws EInOutError with the code of
// the failure. Destroying a file that was not closed closes it quietly:
// that is the clean-up after a failure, which must not raise a second error.

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `capacity` bytes; returns how many came, 0 at the end.
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
  virtual void Close() = 0;
  // True for a file on a disk, whose reads always end, unlike a pipe's or
  // a terminal's: it is read a full load at a time (see line_reader.h).
  virtual bool IsDiskFile() const { return false; }
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all `size` bytes, or throws.
  virtual void Write(const char* data, std::size_t size) = 0;
  virtual void Close() = 0;
};

// Where ReplaceOutput puts a listing.
struct OutputPlace {
  // The listing's path, as messages name it.
  std::string path;
  // When `below` is set, `path` is `below` inside the folder `folder`, and
  // the folders on the way through `below` are made when missing, each
  // entered without following a link: in a shared `folder` anyone could
  // plant one among them, pointing anywhere. `folder` itself is followed,
  // as the user named it.
  std::string folder;
  std::string below;
  // Set when the listing lies beside the test file it is made from, which
  // `path` names as it named the test file: it goes into the very folder
  // where the test file was opened, where the system can tell (POSIX), so
  // that a folder on the way swapped for a link meanwhile cannot send it
  // anywhere else.
  bool beside_test_file = false;
};

// Which test file OpenInputAt opens: `path`, as messages name it. When
// `below` is set, `path` is `below` inside the folder `folder`, and each
// folder on the way through `below` is entered without following a link
// (a folder of a walk, which anyone who may write in `folder` could swap
// for one); `folder` itself is followed, as the user named it. Otherwise
// `path` is followed as it is.
struct InputPlace {
  std::string path;
  std::string folder;
  std::string below;
  // Set when the listing will lie beside it (OutputPlace::beside_test_file):
  // the folder it is opened in is held for the listing.
  bool listing_beside = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens a file for reading. Others may read it meanwhile, not write it.
  virtual std::unique_ptr<InputFile> OpenInput(const std::string& path) = 0;
  // The same for the file at `place`, however long its path.
  virtual std::unique_ptr<InputFile> OpenInputAt(const InputPlace& place) {
    return OpenInput(place.path);
  }
  // Creates (or empties) a file for writing. Others may read it meanwhile,
  // not write it. Fails with code 32 (sharing violation), touching nothing,
  // when `path` is the very file that `being_read` reads.
  virtual std::unique_ptr<OutputFile> CreateOutput(
      const std::string& path, const InputFile& being_read) = 0;
  // The same, but what is at the name is replaced only by a whole file:
  // the output goes to a new file in the same folder, which Close() puts
  // in its place. Until then, and for good when the output is destroyed
  // unclosed (a failure) or the process is stopped, the name keeps what it
  // held and nothing is left beside it: on POSIX the new file has no name
  // until the moment of the rename where the file system allows, and
  // otherwise is removed on SIGINT, SIGTERM, SIGHUP or SIGQUIT (Ctrl-C on
  // Windows). The new file is never more open than the old one: it takes
  // the old one's owner and permission bits where the system allows, and
  // its ACL (on Windows its DACL, protected from the folder's inheritable
  // entries) and on POSIX its extended attributes, or fails (code 282)
  // before anything is written. A file at the name that may not be written, or
  // has no write bit, is refused (code 5), and hard links to it keep the
  // old bytes. A file at the name that another program writes meanwhile
  // is left as it leaves it (code 107), rather than mixed with the new. A link
  // among the folders made fails with code 5, naming it (EInOutError::path()).
  virtual std::unique_ptr<OutputFile> ReplaceOutput(
      const OutputPlace& place, const InputFile& being_read) = 0;
};

// The error code this file layer gives for a failure that the standard
// library reports (in a walk through folders, for example), so that one
// failure has one code and one message wherever it happens.
int InOutCodeFor(const std::error_code& error);

// The operating system's files. Paths are byte strings; on Windows they are
// UTF-8, so that any file name can be named.
FileSystem& RealFileSystem();

// The process's standard streams, read and written as bytes. Standard
// output that is the very file `being_read` reads is refused with code 32,
// as a listing would be: what is written would be read back.
std::unique_ptr<InputFile> OpenStandardInput();
std::unique_ptr<OutputFile> OpenStandardOutput(const InputFile& being_read);
std::unique_ptr<OutputFile> OpenStandardOutput();
std::unique_ptr<OutputFile> OpenStandardError();
// Whether `path` names the file that standard output writes to (the same
// file, not just the same name). False when standard output is no file on
// a disk, or `path` names nothing.
bool IsStandardOutput(const std::string& path);

// Which file or folder a path names, as the system tells them apart: the
// device and inode number on POSIX, the volume serial number and file
// index on Windows. Every spelling of one file has its identity: "a.tst",
// "./a.tst", "link/a.tst" when link is a link to ".", and on Windows
// "QUIZ.TST" for "quiz.tst" too.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what `path` names, links followed; none when it names
// nothing, or the system cannot tell (on Windows, for anything but a file
// or folder on a disk). With `names`, sets it to how many names the file
// has in its file system's folders (more than one: hard links).
std::optional<FileIdentity> IdentityOf(const std::string& path,
                                       std::uint64_t* names = nullptr);

// A name within a folder in the form this system compares names in:
// unchanged on POSIX; in upper case on Windows, where "Quiz.Tst" and
// "QUIZ.TST" name one file.
std::string NameKeyOf(std::string_view name);
