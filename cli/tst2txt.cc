#include "tst2txt.h"

#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "charset.h"
#include "converter.h"
#include "failure_message.h"
#include "file_system.h"
#include "finding_report.h"
#include "full_check.h"
#include "in_out_error.h"
#include "listing_paths.h"
#include "options.h"
#include "output_name.h"
#include "quoted_name.h"
#include "standard_output_gone.h"
#include "transcoding_file_system.h"
#include "translation.h"
#include "tst_folder_walk.h"
#include "utf8_output.h"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

// One test file to convert: where it is, and under which FILE argument
// (a folder's files are placed relative to it; none for a FILE itself).
struct Job {
  Job(std::string file, std::string root)
      : file(std::move(file)), root(std::move(root)) {}

  std::string file;
  std::string root;
  // Found before anything is converted: which file it is (none when it
  // names nothing, or for "-"), whether it has other names too (hard
  // links), and why its listing must not be written (empty when it may).
  std::optional<FileIdentity> identity;
  bool has_other_names = false;
  std::string refused;
};

// One start of the program: its options, the files it converts and
// whether all of them were.
class Invocation {
 public:
  Invocation(const std::string& program, const Options& options,
             CommandSystem& system)
      : program_(program), options_(options), system_(system) {}

  // With -e, the listings are written in UTF-8 from `charset`.
  void WriteUtf8From(std::unique_ptr<Charset> charset) {
    charset_ = std::move(charset);
    transcoding_.emplace(system_.files(), *charset_);
  }

  // Every FILE is expanded and walked before the first is converted: a
  // FILE's listing may be a FILE given after it.
  int ConvertAll() {
    std::vector<Job> jobs;
    for (const std::string& argument : options_.files) {
      std::vector<Job> found = JobsFor(argument);
      jobs.insert(jobs.end(), std::make_move_iterator(found.begin()),
                  std::make_move_iterator(found.end()));
    }
    for (Job& job : jobs) Identify(job);
    if (const Job* into = TestFileOfStandardOutput(jobs)) {
      Fail(into->file, _("standard output writes into this test file; the run "
                         "writes nothing"));
      return kSomeFailed;
    }
    if (!options_.check && !options_.to_stdout) RefuseListingsOverFiles(jobs);
    for (const Job& job : jobs) {
      ConvertOne(job);
      if (reader_gone_) return kSomeFailed;
    }
    return all_converted_ && !warned_ ? kAllConverted : kSomeFailed;
  }

  // Text on standard output; a failure to write it is reported once, and
  // the invocation fails.
  void Print(std::string_view text) {
    if (out_broken_) return;
    try {
      system_.out().Write(text.data(), text.size());
    } catch (const EInOutError& error) {
      out_broken_ = true;
      all_converted_ = false;
      if (IsBrokenPipe(error.ErrorCode()))
        reader_gone_ = true;
      else
        WriteError(FailureMessage(error));
    }
  }

  // "tst2txt: MESSAGE" on standard error.
  void PrintError(const std::string& message) {
    WriteToStandardError(program_ + ": " + message + "\n");
  }

  void WriteError(const std::string& message) {
    // TRANSLATORS: standard output could not be written; %s says why.
    PrintError(Format(_("write error: %s"), {message}));
  }

  bool all_converted() const { return all_converted_; }

 private:
  void Fail(const std::string& file, const std::string& message) {
    PrintError(QuotedName(file) + ": " + message);
    all_converted_ = false;
  }

  // "FILE: warning: TEXT": the frame and "warning:" stay as they are in
  // every language, for scripts to read; TEXT is translated.
  void Warn(const std::string& file, const std::string& text) {
    PrintError(QuotedName(file) + ": warning: " + text);
  }

  std::vector<Job> JobsFor(const std::string& argument) {
    std::vector<Job> jobs;
    try {
      for (const std::string& file : system_.Expand(argument)) {
        if (options_.recursive && file != "-" && IsFolder(file)) {
          TestFilesFound found = TestFilesUnder(file);
          for (const UnreadableFolder& folder : found.unreadable)
            Fail(folder.path, FailureMessage(folder.code));
          for (const FolderWalkedAgain& again : found.walked_again)
            Warn(again.path,
                 // TRANSLATORS: %s is the folder's first path; the one
                 // warned of is the same folder by another path.
                 Format(_("the same folder as %s, walked once"),
                        {QuotedName(again.first)}));
          for (std::string& inside : found.files)
            jobs.emplace_back(std::move(inside), file);
        } else {
          jobs.emplace_back(file, std::string());
        }
      }
    } catch (const EInOutError& error) {
      Fail(argument, FailureMessage(error));
    }
    return jobs;
  }

  void Identify(Job& job) {
    if (job.file == "-") return;
    std::uint64_t names = 1;
    job.identity = system_.IdentityOf(job.file, &names);
    job.has_other_names = names > 1;
  }

  // `tst2txt s.tst >> s.tst`: whatever the run prints (a listing's path,
  // with -c the listing) would change a test file, which is never changed.
  // Found before anything is written, in every mode, so that the whole run
  // writes nothing at all.
  const Job* TestFileOfStandardOutput(const std::vector<Job>& jobs) {
    for (const Job& job : jobs) {
      if (job.identity && system_.IsStandardOutput(job.file)) return &job;
    }
    return nullptr;
  }

  // The FILEs of a run, as a listing could replace one of them.
  struct FilesOfTheRun {
    std::map<std::string, std::vector<const Job*>> by_name;
    std::map<FileIdentity, const Job*> with_other_names;  // by identity
  };

  // `tst2txt x.tst x.txt`: x.tst's listing would replace x.txt before x.txt
  // is read, and a test file is never changed. Such a FILE is refused, and
  // the other converted as it would be; a FILE that is its own listing
  // (list.txt) is refused when its listing is opened. Only a FILE can be
  // at a listing's place: -r finds .tst files alone.
  void RefuseListingsOverFiles(std::vector<Job>& jobs) {
    FilesOfTheRun files;
    for (const Job& job : jobs) {
      if (!job.root.empty() || !job.identity) continue;
      files.by_name[places_.NameOf(job.file)].push_back(&job);
      if (job.has_other_names)
        files.with_other_names.emplace(*job.identity, &job);
    }
    for (Job& job : jobs) {
      const std::string listing = ListingPlaceFor(job).path;
      if (const Job* file = FileReplacedBy(listing, job, files)) {
        // TRANSLATORS: the listing's path, and the FILE it would replace.
        job.refused = Format(_("its listing %s would replace %s, which this "
                               "run reads; nothing written"),
                             {QuotedName(listing), QuotedName(file->file)});
      }
    }
  }

  // The FILE that `listing`, the listing of `job`, would replace: the one
  // at its place, or the same file by another name. Found by the names
  // first, so that most runs (no FILE named as a listing, none with other
  // names) ask the system nothing here. None for the test file itself.
  const Job* FileReplacedBy(const std::string& listing, const Job& job,
                            const FilesOfTheRun& files) {
    if (const auto named = files.by_name.find(places_.NameOf(listing));
        named != files.by_name.end()) {
      const std::optional<Place> place = places_.Of(listing);
      if (!place || places_.Of(job.file) == place) return nullptr;
      for (const Job* file : named->second) {
        if (places_.Of(file->file) == place) return file;
      }
    }
    if (files.with_other_names.empty()) return nullptr;
    const std::optional<FileIdentity> identity =
        system_.IdentityOf(listing, nullptr);
    if (!identity || identity == job.identity) return nullptr;
    const auto file = files.with_other_names.find(*identity);
    return file == files.with_other_names.end() ? nullptr : file->second;
  }

  void ConvertOne(const Job& job) {
    if (MetBefore(job)) return;
    try {
      if (options_.check) {
        CheckOne(job);
      } else if (options_.to_stdout) {
        ConvertToStandardOutput(job);
      } else {
        ConvertToListing(job);
      }
    } catch (const StandardOutputGone& gone) {
      // Whatever is left would go to no one.
      reader_gone_ = true;
      all_converted_ = false;
      if (!IsBrokenPipe(gone.code)) WriteError(FailureMessage(gone.code));
    } catch (const ListingError& error) {
      // TRANSLATORS: why the listing failed, and the test file whose
      // listing it is.
      const char* pattern = _("%s (listing of %s)");
      Fail(error.listing(),
           Format(pattern, {FailureMessage(error), QuotedName(job.file)}));
    } catch (const EInOutError& error) {
      if (error.ErrorCode() == kAccessDenied && IsFolder(job.file)) {
        Fail(job.file, _("is a folder; -r converts the .tst files in it"));
      } else {
        Fail(job.file, FailureMessage(error));
      }
    }
  }

  // A file named twice, or met again by a second walk over the same tree
  // or through a link, is done once: converted again, it would only give
  // the same listing or the same findings. Told by the file's identity,
  // whatever its spelling.
  bool MetBefore(const Job& job) {
    if (!job.identity || met_.insert(*job.identity).second) return false;
    Warn(job.file, _("specified more than once"));
    return true;
  }

  // --check: the findings alone, no listing; a warning fails the run.
  void CheckOne(const Job& job) {
    const std::string& file = job.file;
    std::unique_ptr<InputFile> input = OpenTestFile(job);
    // The findings go out a buffer at a time: a file may hold a million.
    std::string reports;
    auto write_reports = [&] {
      if (!reports.empty()) WriteToStandardError(reports);
      reports.clear();
    };
    try {
      CheckTestFile(*input, [&](const Finding& finding) {
        warned_ |= !IsNote(finding.kind);
        Reporter().Report(file, finding, &reports);
        if (reports.size() >= kReportsBuffered) write_reports();
      });
    } catch (...) {
      write_reports();
      throw;
    }
    write_reports();
    input->Close();
  }
  static constexpr std::size_t kReportsBuffered = 64 * 1024;

  // The findings a conversion makes on its way, unless -w. They change
  // neither the listing nor the exit status.
  FindingLog* Wanted(FindingLog* findings) const {
    return options_.no_warnings ? nullptr : findings;
  }

  // A conversion tells the first few of each kind, then how many more
  // there are: a file that loses text in the same way on every page needs
  // reading with --check, not a screenful of the same line.
  void ReportFindings(const std::string& file, const FindingLog& findings) {
    std::set<FindingKind> kinds;
    for (const Finding& finding : findings.kept()) {
      ReportFinding(file, finding);
      kinds.insert(finding.kind);
    }
    for (const FindingKind kind : kinds) {
      if (const std::uint64_t more = findings.NotKeptOf(kind)) {
        const char* pattern = TranslatePlural(
            // TRANSLATORS: how many more findings of the name in brackets
            // there are than were told; the name and "tst2txt --check"
            // stay as they are.
            "%s more [%s]; tst2txt --check lists them all",
            "%s more [%s]; tst2txt --check lists them all", more);
        // The frame and "note:" stay as they are in every language.
        WriteToStandardError(
            QuotedName(file) + ": note: " +
            Format(pattern, {std::to_string(more), NameOf(kind)}) + "\n");
      }
    }
  }

  // "FILE:LINE: warning: TEXT [name]" (or note:) on standard error.
  void ReportFinding(const std::string& file, const Finding& finding) {
    std::string report;
    Reporter().Report(file, finding, &report);
    WriteToStandardError(report);
  }

  FindingReporter& Reporter() {
    if (!reporter_) {
      reporter_.emplace(
          charset_.get(),
          system_.MessagesReadAsUtf8() ? QuoteShown::kUtf8 : QuoteShown::kAscii,
          system_.MessagesCharset());
    }
    return *reporter_;
  }

  // A line on standard error as it is.
  void WriteToStandardError(const std::string& line) {
    try {
      system_.err().Write(line.data(), line.size());
    } catch (const EInOutError&) {
      // Nowhere left to say it; the exit status still does.
    }
  }

  std::unique_ptr<InputFile> OpenTestFile(const Job& job) {
    if (job.file == "-") return system_.OpenStandardInput();
    return files().OpenInputAt(TestFilePlace(job.root, job.file, false));
  }

  void ConvertToStandardOutput(const Job& job) {
    const std::string& file = job.file;
    std::unique_ptr<InputFile> input = OpenTestFile(job);
    std::unique_ptr<OutputFile> output = system_.ListingOutput(
        system_.OpenStandardOutput(*input), charset_ != nullptr);
    Utf8Output* utf8 = nullptr;
    if (charset_) {
      auto decoding =
          std::make_unique<Utf8Output>(*charset_, std::move(output));
      utf8 = decoding.get();
      output = std::move(decoding);
    }
    output = std::make_unique<ListingOnStandardOutput>(std::move(output));
    FindingLog findings;
    ListingConversion(*input, *output, kDefaultBufferSize, Wanted(&findings))
        .ToEnd();
    output->Close();
    input->Close();
    ReportFindings(file, findings);
    if (utf8 != nullptr && utf8->replaced()) WarnOfReplacements(file);
  }

  // Said once for each file: the listing is written all the same.
  void WarnOfReplacements(const std::string& file) {
    PrintError(QuotedName(file) + ": " +
               // TRANSLATORS: %s is the charset given with -e.
               Format(_("bytes that are not %s were written as U+FFFD"),
                      {options_.encoding}));
  }

  FileSystem& files() {
    return transcoding_ ? static_cast<FileSystem&>(*transcoding_)
                        : system_.files();
  }

  void ConvertToListing(const Job& job) {
    if (!job.refused.empty()) {
      Fail(job.file, job.refused);
      return;
    }
    const OutputPlace where = ListingPlaceFor(job);
    const std::string& listing = where.path;
    // Two test files named alike (a.part1.tst, a.part2.tst; on Windows
    // A.part2.tst too) share a listing: the second would silently replace
    // the first's.
    const std::optional<Place> place = places_.Of(listing);
    if (const auto written = place ? written_.find(*place) : written_.end();
        written != written_.end()) {
      const char* pattern =
          // TRANSLATORS: the listing's path, and the test file it was
          // written for.
          _("its listing %s was written for %s in this run; kept that one");
      Fail(job.file,
           Format(pattern, {QuotedName(listing), QuotedName(written->second)}));
      return;
    }
    // `tst2txt a.tst > a.txt`: the path printed after the listing would
    // overwrite its start, and on Windows the shell's open of it keeps the
    // listing from being written at all. Caught before anything is.
    if (system_.IsStandardOutput(listing)) {
      Fail(job.file, Format(_("standard output is its listing %s; nothing "
                              "written (-c prints the listing)"),
                            {QuotedName(listing)}));
      return;
    }
    FindingLog findings;
    ConvertTestFile(TestFilePlace(job.root, job.file, where.beside_test_file),
                    where, files(), Wanted(&findings));
    ReportFindings(job.file, findings);
    if (place) written_.emplace(*place, job.file);
    if (transcoding_ && transcoding_->LastOutputReplaced())
      WarnOfReplacements(job.file);
    if (!options_.quiet) Print(QuotedName(listing) + "\n");
  }

  OutputPlace ListingPlaceFor(const Job& job) const {
    const std::string beside = OutputNameFor(job.file);
    if (options_.output_dir.empty()) return {beside, {}, {}, true};
    return ListingPlacedIn(options_.output_dir, job.root, job.file, beside);
  }

  const std::string& program_;
  const Options& options_;
  CommandSystem& system_;
  std::unique_ptr<Charset> charset_;
  std::optional<FindingReporter> reporter_;  // made at the first finding
  std::optional<TranscodingFileSystem> transcoding_;
  Places places_{system_};
  std::set<FileIdentity> met_;            // the test files done
  std::map<Place, std::string> written_;  // listing: its test file
  bool all_converted_ = true;
  bool out_broken_ = false;
  bool reader_gone_ = false;  // standard output is gone: nothing more to do
  bool warned_ = false;       // --check found a warning
};

}  // namespace

int RunTst2txt(const std::string& program, const std::vector<std::string>& args,
               CommandSystem& system) {
  Options options;
  std::string usage_error;
  bool parsed = ParseOptions(args, &options, &usage_error);
  Invocation invocation(program, options, system);
  if (parsed && !options.encoding.empty() && !options.help &&
      !options.version) {
    if (std::unique_ptr<Charset> charset =
            Charset::Find(options.encoding, &usage_error))
      invocation.WriteUtf8From(std::move(charset));
    else
      parsed = false;
  }
  // A missing DIR would fail every FILE alike, after converting nothing.
  if (parsed && !options.output_dir.empty() && !options.help &&
      !options.version) {
    const std::string problem = FolderProblem(options.output_dir);
    if (!problem.empty()) {
      usage_error = "-o " + QuotedName(options.output_dir) + ": " + problem;
      parsed = false;
    }
  }
  if (!parsed) {
    invocation.PrintError(UsageErrorMessage(usage_error, program));
    return kUsageError;
  }
  if (options.help) {
    invocation.Print(Usage(program, system.Pager()));
  } else if (options.version) {
    invocation.Print(VersionLine());
  } else {
    return invocation.ConvertAll();
  }
  return invocation.all_converted() ? kAllConverted : kSomeFailed;
}

FileSystem& RealCommandSystem::files() { return RealFileSystem(); }

std::unique_ptr<InputFile> RealCommandSystem::OpenStandardInput() {
  return ::OpenStandardInput();
}

std::unique_ptr<OutputFile> RealCommandSystem::OpenStandardOutput(
    const InputFile& being_read) {
  return ::OpenStandardOutput(being_read);
}

bool RealCommandSystem::IsStandardOutput(const std::string& path) {
  return ::IsStandardOutput(path);
}

std::optional<FileIdentity> RealCommandSystem::IdentityOf(
    const std::string& path, std::uint64_t* names) {
  return ::IdentityOf(path, names);
}

std::string RealCommandSystem::NameKeyOf(std::string_view name) {
  return ::NameKeyOf(name);
}

std::string ProgramName(const std::string& started_as) {
  std::string name = started_as.substr(started_as.find_last_of("/\\") + 1);
  if (name.size() > 4) {
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = static_cast<char>(c | 0x20);
    if (extension == ".exe") name.resize(name.size() - 4);
  }
  return name.empty() ? "tst2txt" : name;
}
