#include "wildcard.h"

#include <algorithm>
#include <vector>

namespace {

// The places in the name that the pattern read so far can have reached:
// one flag for each, end of name included. A table rather than
// backtracking, so that no pattern takes more than its length times the
// name's.
using Reached = std::vector<bool>;

// A "*" just before a ".": it stops at the name's last ".", so that the
// pattern's "." can only be that one.
Reached AfterStarBeforeDot(const Reached& from, std::wstring_view name) {
  const std::size_t last_dot = name.rfind(L'.');
  Reached to(from.size(), false);
  for (std::size_t at = 0; at < from.size(); ++at) {
    if (!from[at]) continue;
    const std::size_t stop =
        last_dot != std::wstring_view::npos && last_dot >= at ? last_dot
                                                              : name.size();
    for (std::size_t end = at; end <= stop; ++end) to[end] = true;
  }
  return to;
}

Reached AfterStar(const Reached& from) {
  Reached to(from.size(), false);
  const auto first = std::find(from.begin(), from.end(), true);
  std::fill(to.begin() + (first - from.begin()), to.end(), true);
  return to;
}

}  // namespace

bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name) {
  if (pattern == L"*.*") pattern = L"*";
  Reached reached(name.size() + 1, false);
  reached[0] = true;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    const wchar_t wanted = pattern[p];
    const wchar_t next = p + 1 < pattern.size() ? pattern[p + 1] : L'\0';
    if (wanted == L'*') {
      reached =
          next == L'.' ? AfterStarBeforeDot(reached, name) : AfterStar(reached);
      continue;
    }
    const bool dot_may_end =
        wanted == L'.' && (next == L'\0' || next == L'*' || next == L'?');
    Reached to(reached.size(), false);
    for (std::size_t at = 0; at < reached.size(); ++at) {
      if (!reached[at]) continue;
      const bool at_end = at == name.size();
      if (wanted == L'?') {
        if (at_end || name[at] == L'.') {
          to[at] = true;
        } else {
          to[at + 1] = true;
        }
      } else if (at_end) {
        if (dot_may_end) to[at] = true;
      } else if (name[at] == wanted) {
        to[at + 1] = true;
      }
    }
    reached = std::move(to);
  }
  return reached.back();
}
