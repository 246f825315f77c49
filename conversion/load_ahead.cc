#include "load_ahead.h"

#include <cstring>

#include "file_system.h"

namespace {
constexpr char kCtrlZ = '\x1A';
}  // namespace

void LoadAhead::Start(char* to, std::size_t capacity) {
  to_ = to;
  capacity_ = capacity;
  if (loads_started_++ == loads_read_in_turn_) ahead_ = input_.IsDiskFile();
  if (ahead_) ahead_ = reader_.Start([this] { load_ = Read(to_, capacity_); });
}

LoadAhead::Load LoadAhead::Finish() {
  if (!ahead_) return Read(to_, capacity_);
  reader_.Wait();
  return load_;
}

LoadAhead::Load LoadAhead::Read(char* to, std::size_t capacity) {
  std::size_t got = input_.Read(to, capacity);
  if (got == 0) return {0, true};
  // A disk file's loads come full, but for the last (see LineReader).
  if (got < capacity && input_.IsDiskFile()) {
    while (got < capacity) {
      const std::size_t more = input_.Read(to + got, capacity - got);
      if (more == 0) break;
      got += more;
    }
  }
  // A Ctrl-Z is the end of the input: cut the load there and read no more.
  if (auto* stop = std::memchr(to, kCtrlZ, got)) {
    return {static_cast<std::size_t>(static_cast<char*>(stop) - to), true};
  }
  return {got, false};
}
