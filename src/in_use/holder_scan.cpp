#include "in_use/holder_scan.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "in_use/holder_lookup.h"

namespace valmoro {

struct HolderSink::State {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<std::uint32_t, Holder> found;  // by pid, so the list comes out in pid order
  bool done = false;
  bool failed = false;
  std::atomic<bool> stop{false};
};

void HolderSink::add(Holder holder) {
  const std::lock_guard lock(state_->mutex);
  const std::uint32_t pid = holder.pid;
  state_->found.emplace(pid, std::move(holder));
}

bool HolderSink::has(std::uint32_t pid) const {
  const std::lock_guard lock(state_->mutex);
  return state_->found.count(pid) != 0;
}

bool HolderSink::stopped() const { return state_->stop.load(std::memory_order_relaxed); }

std::vector<Holder> scan_within(std::chrono::milliseconds bound,
                                std::function<void(HolderSink&)> scan) {
  auto state = std::make_shared<HolderSink::State>();
  std::thread worker;
  try {
    worker = std::thread([state, scan = std::move(scan)]() mutable {
      bool failed = false;
      try {
        HolderSink sink(state);
        scan(sink);
      } catch (...) {
        failed = true;
      }
      const std::lock_guard lock(state->mutex);
      state->done = true;
      state->failed = failed;
      state->ended.notify_all();
    });
  } catch (...) {
    return {};
  }

  std::vector<Holder> holders;
  bool done = false;
  {
    std::unique_lock lock(state->mutex);
    done = state->ended.wait_for(lock, bound, [&] { return state->done; });
    state->stop = true;
    if (!state->failed) {
      for (const auto& [pid, holder] : state->found) holders.push_back(holder);
    }
  }
  // A scan past its bound is left to end on its own; it holds the state with us.
  if (done) {
    worker.join();
  } else {
    worker.detach();
  }
  return holders;
}

// The platform files give the scan; the bound is the same everywhere.
std::vector<Holder> find_holders(const std::string& target, bool is_dir) {
  return find_holders_within(target, is_dir, kHolderLookupBound);
}

}  // namespace valmoro
