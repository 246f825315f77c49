// Where the split lets each thread run, read back from the system.
#include "processor_split.h"

#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

cpu_set_t ProcessorsOf(pthread_t thread) {
  cpu_set_t processors;
  EXPECT_EQ(pthread_getaffinity_np(thread, sizeof processors, &processors), 0);
  return processors;
}

cpu_set_t Only(int processor) {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  CPU_SET(processor, &processors);
  return processors;
}

// A helper thread that waits till it is told to end, and is then joined.
class Helper {
 public:
  Helper()
      : thread_([this] {
          while (!done_) std::this_thread::yield();
        }) {}
  ~Helper() {
    done_ = true;
    thread_.join();
  }
  std::thread& thread() { return thread_; }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Gives the test's thread the processors it had, whatever the test did.
class ProcessorSplitTest : public testing::Test {
 protected:
  void TearDown() override {
    pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
  }
  const cpu_set_t before_ = ProcessorsOf(pthread_self());
};

TEST_F(ProcessorSplitTest, KeepsEachThreadToItsOwnProcessorsThenLetsGo) {
  if (CPU_COUNT(&before_) < 2) {
    GTEST_SKIP() << "this machine lets the test run on one processor only";
  }
  Helper helper;
  {
    const ProcessorSplit split(helper.thread());
    const cpu_set_t own = ProcessorsOf(pthread_self());
    ASSERT_EQ(CPU_COUNT(&own), 1);
    const int processor = sched_getcpu();
    const cpu_set_t only = Only(processor);
    EXPECT_TRUE(CPU_EQUAL(&own, &only));

    cpu_set_t others = before_;
    CPU_CLR(processor, &others);
    const cpu_set_t helpers = ProcessorsOf(helper.thread().native_handle());
    EXPECT_TRUE(CPU_EQUAL(&helpers, &others));
  }
  const cpu_set_t after = ProcessorsOf(pthread_self());
  EXPECT_TRUE(CPU_EQUAL(&after, &before_));
}

// A helper that ended before the split, as one that finished the work
// alone can have: it is still to be joined, but setting its processors
// sets the calling thread's.
TEST_F(ProcessorSplitTest, GivesTheProcessorsBackWhenTheHelperHasEnded) {
  std::atomic<bool> ended{false};
  std::thread helper([&] { ended = true; });
  while (!ended) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  { const ProcessorSplit split(helper); }
  helper.join();
  const cpu_set_t after = ProcessorsOf(pthread_self());
  EXPECT_TRUE(CPU_EQUAL(&after, &before_));
}

TEST_F(ProcessorSplitTest, LeavesThreadsAloneOnOneProcessor) {
  const cpu_set_t one = Only(sched_getcpu());
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
  Helper helper;  // started with the one processor, as a thread inherits it
  {
    const ProcessorSplit split(helper.thread());
    const cpu_set_t own = ProcessorsOf(pthread_self());
    const cpu_set_t helpers = ProcessorsOf(helper.thread().native_handle());
    EXPECT_TRUE(CPU_EQUAL(&own, &one));
    EXPECT_TRUE(CPU_EQUAL(&helpers, &one));
  }
  const cpu_set_t after = ProcessorsOf(pthread_self());
  EXPECT_TRUE(CPU_EQUAL(&after, &one));
}

TEST_F(ProcessorSplitTest, LeavesTheThreadAloneWithoutAHelper) {
  std::thread none;
  {
    const ProcessorSplit split(none);
    const cpu_set_t own = ProcessorsOf(pthread_self());
    EXPECT_TRUE(CPU_EQUAL(&own, &before_));
  }
}

}  // namespace
