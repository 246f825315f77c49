#include "background_task.h"

#include <chrono>
#include <utility>

namespace {
// How long the thread looks for its next task before it sleeps. A
// conversion asks for the next load about every tenth of a millisecond,
// and waking a sleeping thread costs more than that: a system call on each
// side, and on a virtual machine a trip through its host.
constexpr auto kAwaitBriefly = std::chrono::microseconds(200);
}  // namespace

BackgroundTask::~BackgroundTask() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    has_work_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool BackgroundTask::Start(std::function<void()> task) {
  Wait();
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&BackgroundTask::RunTasks, this);
    } catch (...) {  // std::system_error, or std::bad_alloc
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = std::move(task);
    has_work_ = true;
  }
  changed_.notify_all();
  return true;
}

void BackgroundTask::Wait() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !task_; });
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BackgroundTask::AwaitWorkBriefly() const {
  const auto until = std::chrono::steady_clock::now() + kAwaitBriefly;
  while (!has_work_ && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
}

// The task stays in task_ while it runs: Wait waits for it to be gone.
void BackgroundTask::RunTasks() {
  for (;;) {
    AwaitWorkBriefly();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return task_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    std::exception_ptr failure;
    try {
      task_();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    task_ = nullptr;
    failure_ = failure;
    has_work_ = stopping_;
    changed_.notify_all();
  }
}
