// Keeping the two threads of a conversion on processors of their own.
//
// Linux puts a thread that a busy thread starts or wakes on the processor
// of the thread that did so, and moves one of the two to an idle processor
// only once they have shared theirs for a few of its ticks. On a virtual
// machine with two processors, the two threads of a large file's
// conversion were seen taking turns on one processor for tens of
// milliseconds, and at times for the whole conversion, while the other
// idled: a third longer than the conversion takes otherwise. So while the
// two share the work, each keeps to its own processor.
#pragma once

#include <memory>
#include <thread>

class ProcessorSplit {
 public:
  // Keeps the calling thread on the processor it runs on and `helper` off
  // it, when the calling thread may run on more than one processor and
  // `helper` is joinable; else does nothing.
  explicit ProcessorSplit(std::thread& helper);
  // Lets the calling thread run wherever it could before.
  ~ProcessorSplit();
  ProcessorSplit(const ProcessorSplit&) = delete;
  ProcessorSplit& operator=(const ProcessorSplit&) = delete;

 private:
  struct Before;                    // where the calling thread could run
  std::unique_ptr<Before> before_;  // null when nothing was changed
};
