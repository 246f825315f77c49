#include "invocation_plan.h"

#include <map>
#include <set>

#include "command_system.h"
#include "in_out_error.h"
#include "listing_paths.h"
#include "options.h"

namespace {

// The test files that one FILE argument names: itself, what its wildcard
// expands to, or under -r the test files of a folder.
void AddJobsFor(const std::string& argument, const Options& options,
                CommandSystem& system, PlanEvents& events,
                std::vector<Job>& jobs) {
  try {
    for (const std::string& file : system.Expand(argument)) {
      if (!options.recursive || file == "-" || !IsFolder(system, file)) {
        jobs.emplace_back(file, std::string());
        continue;
      }
      TestFilesFound found = TestFilesUnder(system, file);
      for (const UnreadableFolder& folder : found.unreadable)
        events.Unreadable(folder);
      for (const FolderWalkedAgain& again : found.walked_again)
        events.WalkedAgain(again);
      for (std::string& inside : found.files)
        jobs.emplace_back(std::move(inside), file);
    }
  } catch (const EInOutError& error) {
    events.Unexpanded(argument, error);
  }
}

// A file named twice, or met again by a second walk over the same tree or
// through a link, is done once: converted again, it would only give the
// same listing or the same findings. Told by the file's identity, whatever
// its spelling.
void Identify(std::vector<Job>& jobs, CommandSystem& system) {
  std::set<FileIdentity> met;
  for (Job& job : jobs) {
    if (job.file == "-") continue;
    std::uint64_t names = 1;
    job.identity = system.IdentityOf(job.file, &names);
    job.has_other_names = names > 1;
    job.named_before = job.identity && !met.insert(*job.identity).second;
  }
}

// The FILEs of a run, as a listing could replace one of them.
struct FilesOfTheRun {
  std::map<std::string, std::vector<const Job*>> by_name;
  std::map<FileIdentity, const Job*> with_other_names;  // by identity
};

// The FILE that `job`'s listing would replace: the one at its place, or
// the same file by another name. Found by the names first, so that most
// runs (no FILE named as a listing, none with other names) ask the system
// nothing here. None for the test file itself.
const Job* FileReplacedBy(const Job& job, const FilesOfTheRun& files,
                          CommandSystem& system, Places& places) {
  const std::string& listing = job.listing->path;
  if (const auto named = files.by_name.find(places.NameOf(listing));
      named != files.by_name.end()) {
    const std::optional<Place> place = places.Of(listing);
    if (!place || places.Of(job.file) == place) return nullptr;
    for (const Job* file : named->second) {
      if (places.Of(file->file) == place) return file;
    }
  }
  if (files.with_other_names.empty()) return nullptr;
  const std::optional<FileIdentity> identity =
      system.IdentityOf(listing, nullptr);
  if (!identity || identity == job.identity) return nullptr;
  const auto file = files.with_other_names.find(*identity);
  return file == files.with_other_names.end() ? nullptr : file->second;
}

// `tst2txt x.tst x.txt`: x.tst's listing would replace x.txt before x.txt
// is read, and a test file is never changed. Such a FILE is refused, and
// the other converted as it would be; a FILE that is its own listing
// (list.txt) is refused when its listing is opened. Only a FILE can be at
// a listing's place: -r finds .tst files alone.
void FindListingsOverFiles(std::vector<Job>& jobs, CommandSystem& system,
                           Places& places) {
  FilesOfTheRun files;
  for (const Job& job : jobs) {
    if (!job.root.empty() || !job.identity) continue;
    files.by_name[places.NameOf(job.file)].push_back(&job);
    if (job.has_other_names)
      files.with_other_names.emplace(*job.identity, &job);
  }
  for (Job& job : jobs) {
    if (const Job* file = FileReplacedBy(job, files, system, places))
      job.replaces = file->file;
  }
}

}  // namespace

InvocationPlan PlanInvocation(const Options& options, CommandSystem& system,
                              Places& places, PlanEvents& events) {
  InvocationPlan plan;
  for (const std::string& argument : options.files)
    AddJobsFor(argument, options, system, events, plan.jobs);
  Identify(plan.jobs, system);
  // Found before anything is written, in every mode, so that the whole run
  // writes nothing at all.
  for (const Job& job : plan.jobs) {
    if (job.identity && system.IsStandardOutput(job.file)) {
      plan.standard_output_into = job.file;
      return plan;
    }
  }
  if (options.check || options.to_stdout) return plan;
  for (Job& job : plan.jobs)
    job.listing = ListingPlaceOf(options.output_dir, job.root, job.file);
  FindListingsOverFiles(plan.jobs, system, places);
  return plan;
}
