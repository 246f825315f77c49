// An invocation of tst2txt planned before anything is converted: the test
// files that its FILEs name, which file each is, and what each must not
// write. Planning writes nothing and tells nothing itself; the invocation
// (tst2txt.cc) tells what it found.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "file_system.h"
#include "tst_folder_walk.h"

class CommandSystem;
class EInOutError;
class Places;
struct Options;

// One test file to convert.
struct Job {
  Job(std::string file, std::string root)
      : file(std::move(file)), root(std::move(root)) {}

  std::string file;
  // The folder that -r found it in, as given (its listing is placed
  // relative to it under -o); empty for a FILE itself.
  std::string root;
  // Which file it is: none when it names nothing, and for "-".
  std::optional<FileIdentity> identity;
  // Whether it has other names too (hard links).
  bool has_other_names = false;
  // The same file as a Job before it, by any spelling: done once.
  bool named_before = false;
  // Where its listing goes; none under -c and --check.
  std::optional<OutputPlace> listing;
  // The FILE of the run that its listing would replace, as given; empty
  // when none.
  std::string replaces;
};

// What planning meets in the FILEs, in the order met.
class PlanEvents {
 public:
  virtual ~PlanEvents() = default;
  // `argument` names no file: a pattern that matches nothing.
  virtual void Unexpanded(const std::string& argument,
                          const EInOutError& error) = 0;
  // Met in a walk of -r, which goes on past it.
  virtual void Unreadable(const UnreadableFolder& folder) = 0;
  virtual void WalkedAgain(const FolderWalkedAgain& again) = 0;
};

struct InvocationPlan {
  // In the order of the FILEs, each folder's in name order.
  std::vector<Job> jobs;
  // The test file that standard output writes into, as `tst2txt s.tst >>
  // s.tst` has it: whatever the run printed would change it, so the run
  // writes nothing at all.
  std::optional<std::string> standard_output_into;
};

// Every FILE of `options` expanded and walked, and each file identified,
// before the first is converted: a FILE's listing may be a FILE given
// after it. `places` tells listings' places apart.
InvocationPlan PlanInvocation(const Options& options, CommandSystem& system,
                              Places& places, PlanEvents& events);
