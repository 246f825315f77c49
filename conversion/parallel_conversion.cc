#include "parallel_conversion.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

#include "run_conversion.h"

namespace {

// How long a thread looks for what it waits for before it sleeps: a few
// loads' worth of converting.
constexpr auto kAwaitBriefly = std::chrono::microseconds(200);

class ParallelConversion {
 public:
  ParallelConversion(LineReader& lines, ListingWriter& listing,
                     OutputFile& output, const QuestionNumber& number)
      : lines_(lines), listing_(listing), output_(output), number_(number) {
    listing_.MoveItemTo(question_);
    listing_.Flush();
  }

  void Run() {
    Worker helper_worker;
    Worker own_worker;
    std::thread helper;
    try {
      helper = std::thread([&] { Work(helper_worker, 1, 2); });
    } catch (...) {  // std::system_error, or std::bad_alloc: alone, then
    }
    Work(own_worker, 0, helper.joinable() ? 2 : 1);
    if (helper.joinable()) helper.join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // What a thread got from the reader.
  enum class Got { kLines, kPiece, kEnd, kFailure };
  struct Worker {
    // A run of lines, left in the reader. It stays as it is while the
    // other thread reads the next run (see LineReader); the run after can
    // only be read once this one is written.
    std::string_view lines;
    RunConversion conversion;
    LineReader::Run piece;  // left in the reader, which no one reads on
    std::exception_ptr failure;
  };

  // Waits till `ready`, looking without sleeping for a while first: the
  // other thread is usually about to finish, and waking a sleeping thread
  // costs more, a system call on each side and on a virtual machine a trip
  // through its host.
  template <typename Ready>
  void Await(Ready ready);
  // Makes a change that the other thread may be waiting for.
  template <typename Change>
  void Tell(Change change);
  // Reads, converts and writes the runs numbered `first`, then every
  // `stride`-th: the threads take the runs by turns, so that neither can
  // take the reader again and again while the other waits for it.
  void Work(Worker& worker, std::size_t first, std::size_t stride);
  Got Read(Worker& worker);
  // In turn: the runs before were written. Returns whether there is more.
  bool Write(Worker& worker, Got got);
  void ConvertRestAlone(const LineReader::Run& piece);

  LineReader& lines_;
  ListingWriter& listing_;
  OutputFile& output_;
  // Where the conversion stands, as far as it is written.
  QuestionNumber number_;
  ItemText question_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Changed under mutex_, looked at without it while waiting. The runs
  // are numbered from 0 in the order they are read.
  std::atomic<std::size_t> next_read_{0};
  std::atomic<std::size_t> next_write_{0};
  std::atomic<bool> done_{false};  // nothing more to read or write
  // Set by the thread that ends the conversion, read after both are done.
  std::exception_ptr failure_;
};

template <typename Ready>
void ParallelConversion::Await(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kAwaitBriefly;
  while (!ready() && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  if (ready()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, ready);
}

template <typename Change>
void ParallelConversion::Tell(Change change) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    change();
  }
  changed_.notify_all();
}

void ParallelConversion::Work(Worker& worker, std::size_t first,
                              std::size_t stride) {
  for (std::size_t run = first;; run += stride) {
    Await([&] { return next_read_ == run || done_; });
    if (done_) return;
    Got got = Read(worker);
    if (got == Got::kLines) {
      // Anything else keeps the reader: nothing is read after it.
      Tell([&] { next_read_ = run + 1; });
      try {
        worker.conversion.Convert(worker.lines);
      } catch (...) {
        worker.failure = std::current_exception();
        got = Got::kFailure;
      }
    }
    Await([&] { return next_write_ == run || done_; });
    if (done_) return;
    const bool more = Write(worker, got);
    Tell([&] {
      if (more) {
        next_write_ = run + 1;
      } else {
        done_ = true;
      }
    });
    if (!more) return;
  }
}

ParallelConversion::Got ParallelConversion::Read(Worker& worker) {
  try {
    LineReader::Run run;
    if (!lines_.ReadRun(&run)) return Got::kEnd;
    if (!run.ends_line) {
      worker.piece = run;
      return Got::kPiece;
    }
    worker.lines = run.bytes;
    return Got::kLines;
  } catch (...) {
    worker.failure = std::current_exception();
    return Got::kFailure;
  }
}

bool ParallelConversion::Write(Worker& worker, Got got) {
  try {
    switch (got) {
      case Got::kLines:
        worker.conversion.WriteTo(output_, listing_, number_, question_);
        return true;
      case Got::kPiece: ConvertRestAlone(worker.piece); return false;
      case Got::kEnd: return false;
      case Got::kFailure: std::rethrow_exception(worker.failure);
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
