// The split on Linux: the threads' affinity masks.
#include <pthread.h>
#include <sched.h>

#include <new>

#include "processor_split.h"

struct ProcessorSplit::Before {
  cpu_set_t processors;
};

ProcessorSplit::ProcessorSplit(std::thread& helper) {
  if (!helper.joinable()) return;
  cpu_set_t allowed;
  const pthread_t self = pthread_self();
  if (pthread_getaffinity_np(self, sizeof allowed, &allowed) != 0) return;
  const int current = sched_getcpu();
  if (current < 0 || current >= CPU_SETSIZE || !CPU_ISSET(current, &allowed) ||
      CPU_COUNT(&allowed) < 2) {
    return;
  }
  before_.reset(new (std::nothrow) Before{allowed});
  if (!before_) return;
  // From here on the destructor gives this thread its processors back,
  // whatever happens: a helper that has ended already, though joinable,
  // has no thread of its own left, and the call for it sets this one's.
  // Set from here rather than by the helper itself: it was started with
  // this thread's processors, and may be waiting on this very one.
  cpu_set_t others = allowed;
  CPU_CLR(current, &others);
  pthread_setaffinity_np(helper.native_handle(), sizeof others, &others);
  cpu_set_t own;
  CPU_ZERO(&own);
  CPU_SET(current, &own);
  pthread_setaffinity_np(self, sizeof own, &own);
}

ProcessorSplit::~ProcessorSplit() {
  if (before_) {
    pthread_setaffinity_np(pthread_self(), sizeof before_->processors,
                           &before_->processors);
  }
}
