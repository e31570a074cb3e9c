#pragma once

#include <tcl.h>

#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace valmoro {

// Hands work from other threads to the Tk thread, through Tcl's own event queue
// (Tcl_ThreadQueueEvent, then Tcl_ThreadAlert to wake its loop): Tcl and Tk are touched only on
// the thread that runs them. Made on the Tk thread; the work runs there, in order, as that
// thread serves its events, modal loops included. Posted work that throws is a bug: what it
// threw goes to `interp`'s background error handler as its "内部错误: …" line, and the work
// after it runs all the same.
class TkThreadQueue {
 public:
  explicit TkThreadQueue(Tcl_Interp* interp);
  // Drops work not yet run. No other thread may post any more by then.
  ~TkThreadQueue();
  TkThreadQueue(const TkThreadQueue&) = delete;
  TkThreadQueue& operator=(const TkThreadQueue&) = delete;

  // From any thread: `work` runs on the Tk thread later.
  void post(std::function<void()> work);

  // Runs `work` on the Tk thread and waits for its result (or exception); on the Tk thread
  // itself, runs it at once.
  template <class Work>
  auto call(Work work) -> decltype(work()) {
    using Result = decltype(work());
    if (std::this_thread::get_id() == tk_thread_) return work();
    std::promise<Result> done;
    std::future<Result> result = done.get_future();
    post([&done, &work] {
      try {
        if constexpr (std::is_void_v<Result>) {
          work();
          done.set_value();
        } else {
          done.set_value(work());
        }
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    });
    return result.get();
  }

 private:
  Tcl_Interp* interp_;
  Tcl_ThreadId tcl_thread_;
  std::thread::id tk_thread_;
};

}  // namespace valmoro
