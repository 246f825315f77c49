#include "parallel_conversion.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

#include "processor_split.h"
#include "run_conversion.h"

namespace {

// How long a thread looks for something to do before it sleeps: a few
// loads' worth of converting.
constexpr auto kAwaitBriefly = std::chrono::microseconds(200);

// Runs read and not yet written, at most: the reader's buffers let one
// thread read a run ahead of one that the other is converting (see
// ReadCanStart), and the runs converted wait for the one before them.
constexpr std::size_t kSlots = 4;

class ParallelConversion {
 public:
  ParallelConversion(LineReader& lines, ListingWriter& listing,
                     OutputFile& output, const QuestionNumber& number)
      : lines_(lines),
        listing_(listing),
        output_(output),
        number_(number),
        number_size_(number.NextSize()) {
    listing_.MoveItemTo(question_);
    listing_.Flush();
  }

  void Run() {
    std::thread helper;
    try {
      helper = std::thread([this] { Work(); });
    } catch (...) {  // std::system_error, or std::bad_alloc: alone, then
    }
    {
      const ProcessorSplit split(helper);
      Work();
      if (helper.joinable()) helper.join();
    }
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // What a thread got from the reader.
  enum class Got { kLines, kPiece, kEnd, kFailure };
  // A run on its way from the reader to the listing.
  struct Slot {
    enum class State { kFree, kConverting, kConverted };
    State state = State::kFree;
    std::size_t run = 0;    // numbered from 0 in the order they are read
    std::size_t loads = 0;  // the reader's, once the run is read
    // Its first question's, as far as is known when it is read.
    std::size_t number_size = 0;
    Got got = Got::kEnd;
    // Left in the reader: a run of lines till it is converted, or the
    // first piece of a long line, after which no one reads on.
    LineReader::Run read;
    RunConversion conversion;
    std::exception_ptr failure;
  };
  struct Task {
    enum class Kind { kRead, kWrite, kStop };
    Kind kind;
    Slot* slot;
  };

  // Takes what there is to do until the listing is written or has failed.
  void Work();
  // Waits for a task: to write the next run once it is converted, which
  // comes first as it frees a slot; else to read and convert another.
  Task NextTask();
  bool ReadCanStart() const;
  Slot* SlotOf(std::size_t run);
  Slot* FreeSlot();
  // Waits till the state changes, looking without sleeping for a while
  // first: the other thread is usually about to finish, and waking a
  // sleeping thread costs more, a system call on each side and on a
  // virtual machine a trip through its host.
  void AwaitChange(std::unique_lock<std::mutex>& lock);
  // Tells the other thread of a change made under the lock, then lets go.
  void Changed(std::unique_lock<std::mutex>& lock);

  void ReadAndConvert(Slot& slot);
  Got Read(Slot& slot);
  void WriteNext(Slot& slot);
  // Returns whether there is more to write.
  bool Write(Slot& slot);
  void ConvertRestAlone(const LineReader::Run& piece);

  LineReader& lines_;
  ListingWriter& listing_;
  OutputFile& output_;
  // Where the conversion stands, as far as it is written. Only the thread
  // writing touches them.
  QuestionNumber number_;
  ItemText question_;

  std::array<Slot, kSlots> slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Counts the changes below, all made under mutex_, so that a waiting
  // thread can see one without it.
  std::atomic<std::size_t> changes_{0};
  bool reading_ = false;
  bool writing_ = false;
  bool read_ended_ = false;  // nothing more is to be read
  bool done_ = false;        // nor written
  std::size_t next_read_ = 0;
  std::size_t next_write_ = 0;
  // The size of the next question's number, as of the last run written.
  std::size_t number_size_;
  // Set by the thread that ends the conversion, read after both are done.
  std::exception_ptr failure_;
};

void ParallelConversion::Work() {
  for (;;) {
    const Task task = NextTask();
    switch (task.kind) {
      case Task::Kind::kRead: ReadAndConvert(*task.slot); break;
      case Task::Kind::kWrite: WriteNext(*task.slot); break;
      case Task::Kind::kStop: return;
    }
  }
}

ParallelConversion::Task ParallelConversion::NextTask() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (done_) return {Task::Kind::kStop, nullptr};
    Slot* next = SlotOf(next_write_);
    if (!writing_ && next != nullptr &&
        next->state == Slot::State::kConverted) {
      writing_ = true;
      return {Task::Kind::kWrite, next};
    }
    if (ReadCanStart()) {
      if (Slot* slot = FreeSlot()) {
        reading_ = true;
        slot->state = Slot::State::kConverting;
        slot->run = next_read_++;
        slot->number_size = number_size_;
        return {Task::Kind::kRead, slot};
      }
    }
    AwaitChange(lock);
  }
}

// A read may load the buffers of runs read before, and none may be one a
// thread is still converting.
bool ParallelConversion::ReadCanStart() const {
  if (reading_ || read_ended_) return false;
  for (const Slot& slot : slots_) {
    if (slot.state == Slot::State::kConverting &&
        !lines_.KeepsThroughNextCall(slot.loads)) {
      return false;
    }
  }
  return true;
}

ParallelConversion::Slot* ParallelConversion::SlotOf(std::size_t run) {
  for (Slot& slot : slots_) {
    if (slot.state != Slot::State::kFree && slot.run == run) return &slot;
  }
  return nullptr;
}

ParallelConversion::Slot* ParallelConversion::FreeSlot() {
  for (Slot& slot : slots_) {
    if (slot.state == Slot::State::kFree) return &slot;
  }
  return nullptr;
}

void ParallelConversion::AwaitChange(std::unique_lock<std::mutex>& lock) {
  const std::size_t seen = changes_;
  lock.unlock();
  const auto until = std::chrono::steady_clock::now() + kAwaitBriefly;
  while (changes_ == seen && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  lock.lock();
  changed_.wait(lock, [&] { return changes_ != seen; });
}

void ParallelConversion::Changed(std::unique_lock<std::mutex>& lock) {
  ++changes_;
  lock.unlock();
  changed_.notify_all();
}

void ParallelConversion::ReadAndConvert(Slot& slot) {
  Got got = Read(slot);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    reading_ = false;
    slot.loads = lines_.loads();
    // Anything else keeps the reader: nothing is read after it.
    if (got != Got::kLines) read_ended_ = true;
    Changed(lock);
  }
  if (got == Got::kLines) {
    try {
      slot.conversion.Convert(slot.read.bytes, slot.number_size);
    } catch (...) {
      slot.failure = std::current_exception();
      got = Got::kFailure;
    }
  }
  slot.got = got;
  std::unique_lock<std::mutex> lock(mutex_);
  slot.state = Slot::State::kConverted;
  Changed(lock);
}

ParallelConversion::Got ParallelConversion::Read(Slot& slot) {
  try {
    if (!lines_.ReadRun(&slot.read)) return Got::kEnd;
    return slot.read.ends_line ? Got::kLines : Got::kPiece;
  } catch (...) {
    slot.failure = std::current_exception();
    return Got::kFailure;
  }
}

void ParallelConversion::WriteNext(Slot& slot) {
  const bool more = Write(slot);
  std::unique_lock<std::mutex> lock(mutex_);
  writing_ = false;
  slot.state = Slot::State::kFree;
  ++next_write_;
  number_size_ = number_.NextSize();
  if (!more) done_ = true;
  Changed(lock);
}

bool ParallelConversion::Write(Slot& slot) {
  try {
    switch (slot.got) {
      case Got::kLines:
        slot.conversion.WriteTo(output_, listing_, number_, question_);
        return true;
      case Got::kPiece: ConvertRestAlone(slot.read); return false;
      case Got::kEnd: return false;
      case Got::kFailure: std::rethrow_exception(slot.failure);
    }
  } catch (...) {
    failure_ = std::current_exception();
  }
  return false;
}

void ParallelConversion::ConvertRestAlone(const LineReader::Run& piece) {
  Conversion<ListingWriter> conversion(listing_, number_);
  listing_.TakeIntoItem(question_);
  conversion.TakeRun(piece);
  LineReader::Run run;
  while (lines_.ReadRun(&run)) conversion.TakeRun(run);
}

}  // namespace

void ConvertRestInParallel(LineReader& lines, ListingWriter& listing,
                           OutputFile& output,
                           const Conversion<ListingWriter>& conversion) {
  ParallelConversion(lines, listing, output, conversion.question_number())
      .Run();
}
