#pragma once
// The parts of find_holders that both platforms share (holder_lookup.cpp): a time bound around
// the platform's scan, and the rule for which open paths count as the target. The platform
// files (holder_lookup_posix.cpp, holder_lookup_win.cpp) give the scan.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "in_use/holder.h"

namespace valmoro {

// What a scan has found so far. The scan runs on a thread of its own and may outlive the call
// that started it, so it reports here instead of returning.
class HolderSink {
 public:
  struct State;
  explicit HolderSink(std::shared_ptr<State> state) : state_(std::move(state)) {}

  // One entry per process: a second report of a pid is dropped.
  void add(Holder holder);
  bool has(std::uint32_t pid) const;
  // The bound has passed and nobody reads on: the scan should end at its next check.
  bool stopped() const;

 private:
  std::shared_ptr<State> state_;
};

// Runs `scan` on a thread of its own and returns, in pid order, what it has reported when it
// ends or when `bound` has passed, whichever is first; a system call that never returns (a name
// query stuck on a device) cannot hold the window. A thread that cannot be started names no
// one; what a scan that ended in time threw is thrown here. The scan gets its own copies of
// whatever it needs.
std::vector<Holder> scan_within(std::chrono::milliseconds bound,
                                std::function<void(HolderSink&)> scan);

// Whether an open `path` is the target or, where `may_follow` holds the character after the
// target's text, lies below it: a separator for a folder's contents, ':' for a file's stream on
// Windows. Both texts in the same normal form, the target without a trailing separator;
// `same(a, b)` compares two runs of equal length as the platform compares names.
template <class Char, class Same>
bool at_or_below(std::basic_string_view<Char> path, std::basic_string_view<Char> target,
                 std::basic_string_view<Char> may_follow, Same same) {
  if (target.empty() || path.size() < target.size()) return false;
  if (!same(path.substr(0, target.size()), target)) return false;
  return path.size() == target.size() ||
         may_follow.find(path[target.size()]) != std::basic_string_view<Char>::npos;
}

}  // namespace valmoro
