// One start of tst2txt: the options parsed, the invocation planned
// (invocation_plan.h), then each test file converted in turn, every
// failure told and the invocation going on past it.
#include "tst2txt.h"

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
#include "invocation_plan.h"
#include "listing_paths.h"
#include "options.h"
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

// One start of the program: its options, the files it converts and
// whether all of them were.
class Invocation : private PlanEvents {
 public:
  Invocation(const std::string& program, const Options& options,
             CommandSystem& system)
      : program_(program), options_(options), system_(system) {}

  // With -e, the listings are written in UTF-8 from `charset`.
  void WriteUtf8From(std::unique_ptr<Charset> charset) {
    charset_ = std::move(charset);
    transcoding_.emplace(system_.files(), *charset_);
  }

  int ConvertAll() {
    const InvocationPlan plan =
        PlanInvocation(options_, system_, places_, *this);
    if (plan.standard_output_into) {
      Fail(*plan.standard_output_into,
           _("standard output writes into this test file; the run writes "
             "nothing"));
      return kSomeFailed;
    }
    for (const Job& job : plan.jobs) {
      ConvertOne(job);
      if (reader_gone_) return kSomeFailed;
    }
    return all_converted_ && !warned_ ? kAllConverted : kSomeFailed;
  }

  // Text on standard output; a failure to write it is reported once, and
  // the run fails.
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

  bool all_converted() const { return all_converted_; }

 private:
  // Converts `job` as the options say. A failure is told and fails the
  // run, which goes on; once standard output is gone, it ends the run.
  void ConvertOne(const Job& job) {
    if (job.named_before) {
      Warn(job.file, _("specified more than once"));
      return;
    }
    try {
      if (options_.check) {
        CheckOne(job);
      } else if (options_.to_stdout) {
        ConvertToStandardOutput(job);
      } else {
        ConvertToListing(job);
      }
    } catch (const StandardOutputGone& gone) {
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
      if (error.ErrorCode() == kAccessDenied && IsFolder(system_, job.file)) {
        Fail(job.file, _("is a folder; -r converts the .tst files in it"));
      } else {
        Fail(job.file, FailureMessage(error));
      }
    }
  }

  // The listing written at its place, and its path printed (unless -q).
  void ConvertToListing(const Job& job) {
    const OutputPlace& where = *job.listing;
    const std::string& listing = where.path;
    if (!job.replaces.empty()) {
      // TRANSLATORS: the listing's path, and the FILE it would replace.
      Fail(job.file, Format(_("its listing %s would replace %s, which this "
                              "run reads; nothing written"),
                            {QuotedName(listing), QuotedName(job.replaces)}));
      return;
    }
    // Two test files named alike (a.part1.tst, a.part2.tst; on Windows
    // A.part2.tst too) share a listing: the second would silently replace
    // the first's.
    std::optional<Place> place = places_.Of(listing);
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
    // A folder that -o made for the listing has its place only now.
    if (!place) place = places_.Of(listing);
    if (place) written_.emplace(*place, job.file);
    if (transcoding_ && transcoding_->LastOutputReplaced())
      WarnOfReplacements(job.file);
    if (!options_.quiet) Print(QuotedName(listing) + "\n");
  }

  // -c: the listing on standard output, no file written.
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

  std::unique_ptr<InputFile> OpenTestFile(const Job& job) {
    if (job.file == "-") return system_.OpenStandardInput();
    return files().OpenInputAt(TestFilePlace(job.root, job.file, false));
  }

  FileSystem& files() {
    return transcoding_ ? static_cast<FileSystem&>(*transcoding_)
                        : system_.files();
  }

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

  // That the listing of `file` has U+FFFD for bytes that are not in the
  // charset of -e: once for each test file. The listing stands, and the
  // run's status is unchanged.
  void WarnOfReplacements(const std::string& file) {
    PrintError(QuotedName(file) + ": " +
               // TRANSLATORS: %s is the charset given with -e.
               Format(_("bytes that are not %s were written as U+FFFD"),
                      {options_.encoding}));
  }

  void Unexpanded(const std::string& argument,
                  const EInOutError& error) override {
    Fail(argument, FailureMessage(error));
  }

  void Unreadable(const UnreadableFolder& folder) override {
    Fail(folder.path, FailureMessage(folder.code));
  }

  void WalkedAgain(const FolderWalkedAgain& again) override {
    Warn(again.path,
         // TRANSLATORS: %s is the folder's first path; the one warned of
         // is the same folder by another path.
         Format(_("the same folder as %s, walked once"),
                {QuotedName(again.first)}));
  }

  void Fail(const std::string& file, const std::string& message) {
    PrintError(QuotedName(file) + ": " + message);
    all_converted_ = false;
  }

  // "FILE: warning: TEXT": the frame and "warning:" stay as they are in
  // every language, for scripts to read; TEXT is translated.
  void Warn(const std::string& file, const std::string& text) {
    PrintError(QuotedName(file) + ": warning: " + text);
  }

  void WriteError(const std::string& message) {
    // TRANSLATORS: standard output could not be written; %s says why.
    PrintError(Format(_("write error: %s"), {message}));
  }

  // A line on standard error as it is. A failure to write it is not told,
  // having nowhere to go; the exit status tells of the failure the line
  // was about.
  void WriteToStandardError(const std::string& line) {
    try {
      system_.err().Write(line.data(), line.size());
    } catch (const EInOutError&) {
    }
  }

  const std::string& program_;
  const Options& options_;
  CommandSystem& system_;
  std::unique_ptr<Charset> charset_;
  std::optional<FindingReporter> reporter_;  // made at the first finding
  std::optional<TranscodingFileSystem> transcoding_;
  Places places_{system_};
  std::map<Place, std::string> written_;  // listing: its test file
  bool all_converted_ = true;
  bool out_broken_ = false;
  // Standard output is gone: what the run wrote would reach no one, so it
  // converts nothing more.
  bool reader_gone_ = false;
  bool warned_ = false;  // --check found a warning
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
    const std::string problem = FolderProblem(system, options.output_dir);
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

std::string ProgramName(const std::string& started_as) {
  std::string name = started_as.substr(started_as.find_last_of("/\\") + 1);
  if (name.size() > 4) {
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = static_cast<char>(c | 0x20);
    if (extension == ".exe") name.resize(name.size() - 4);
  }
  return name.empty() ? "tst2txt" : name;
}
