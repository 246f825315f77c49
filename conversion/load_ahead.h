// The loads of an input file, each read while the one before is converted.
// The system's copy of a file into memory takes about a third of a
// conversion's time; on another processor it costs the conversion little.
//
// Only a disk file is read ahead: its reads always end, so a conversion
// that stops early never waits on a read it does not need. Any other input
// (a pipe, a terminal) is read when its load is asked for, as is a disk
// file's start, so that a small file costs no thread.
#pragma once

#include <cstddef>

#include "background_task.h"

class InputFile;

class LoadAhead {
 public:
  struct Load {
    std::size_t size = 0;
    // Nothing follows: the input is at its end, or the load ends at a
    // Ctrl-Z (cut off there), after which nothing is read.
    bool last = false;
  };

  // The loads read in turn before the rest are read ahead: a megabyte with
  // the default buffer, so that the thread costs little beside the file.
  static constexpr std::size_t kLoadsReadInTurn = 4;

  LoadAhead(InputFile& input, std::size_t loads_read_in_turn)
      : input_(input), loads_read_in_turn_(loads_read_in_turn) {}

  // Begins the next load, into `to`, of at most `capacity` bytes; the load
  // before must be finished. The memory is the caller's again when Finish
  // returns.
  void Start(char* to, std::size_t capacity);
  // The load begun last. Throws what its read threw, after which there is
  // no load to finish.
  Load Finish();

 private:
  Load Read(char* to, std::size_t capacity);

  InputFile& input_;
  std::size_t loads_read_in_turn_;
  std::size_t loads_started_ = 0;
  bool ahead_ = false;  // the loads are read on reader_'s thread
  char* to_ = nullptr;
  std::size_t capacity_ = 0;
  Load load_;  // read ahead
  // Last, so that it is destroyed first: a read under way writes into the
  // caller's memory, and fills in load_.
  BackgroundTask reader_;
};
