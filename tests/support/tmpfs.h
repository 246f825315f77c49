// A small file system in memory, mounted for one test (Linux, root only):
// a disk that fills up, or that can be made read-only, on demand.
#pragma once

#include <string>

class Tmpfs {
 public:
  // Mounts a tmpfs of `size` ("64k", "1m", ...) on `folder`, made if need
  // be. Throws when it cannot: a case that needs it must not pass without.
  Tmpfs(const std::string& folder, const std::string& size);
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  void RemountReadOnly();
  // The path of `name` inside the mounted folder.
  std::string operator/(const std::string& name) const;

 private:
  std::string folder_;
  std::string options_;
};
