// One task at a time on a thread of its own, for a file's reads to overlap
// the conversion. The thread is started with the first task.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class BackgroundTask {
 public:
  BackgroundTask() = default;
  // Waits for the task under way, if any; one not yet begun is dropped.
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Runs `task` on the thread, after the one before, which it waits for
  // and whose failure it throws (see Wait). Returns false, having run
  // nothing, when no thread can be had.
  bool Start(std::function<void()> task);
  // Waits for the task begun last, if any, and throws what it threw.
  void Wait();

 private:
  void RunTasks();
  // Looks for work without sleeping, for a while.
  void AwaitWorkBriefly() const;

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_, but for the thread's call of task_ outside it:
  // Start, the one writer, first waits till the call is over.
  std::function<void()> task_;  // begun and not yet done, or empty
  bool stopping_ = false;
  std::exception_ptr failure_;
  // A task or the stop is waiting for the thread: task_ || stopping_, to
  // be read without the lock.
  std::atomic<bool> has_work_{false};
};
