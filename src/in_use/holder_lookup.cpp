#include "in_use/holder_lookup.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "in_use/holder_lookup_parts.h"

namespace valmoro {

struct HolderSink::State {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<std::uint32_t, Holder> found;  // by pid, so the list comes out in pid order
  bool done = false;
  // What the scan threw, for the caller to throw on.
  std::exception_ptr failure;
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
      std::exception_ptr failure;
      try {
        HolderSink sink(state);
        scan(sink);
      } catch (...) {
        // The scan's thread ends here: a bug goes on to the caller, who waits for it.
        failure = std::current_exception();
      }
      const std::lock_guard lock(state->mutex);
      state->done = true;
      state->failure = failure;
      state->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return {};
  }

  std::vector<Holder> holders;
  bool done = false;
  {
    std::unique_lock lock(state->mutex);
    done = state->ended.wait_for(lock, bound, [&] { return state->done; });
    state->stop = true;
    for (const auto& [pid, holder] : state->found) holders.push_back(holder);
  }
  // A scan past its bound is left to end on its own; it holds the state with us.
  if (!done) {
    worker.detach();
    return holders;
  }
  worker.join();
  if (state->failure) std::rethrow_exception(state->failure);
  return holders;
}

// The platform files give the scan; the bound is the same everywhere.
std::vector<Holder> find_holders(const std::string& target, bool is_dir) {
  return find_holders_within(target, is_dir, kHolderLookupBound);
}

}  // namespace valmoro
