// Work handed to the Tk thread: what throws reaches Tcl's background error handler, and the
// work after it still runs.
#include "tk/tk_thread_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tk/tk_root.h"

namespace valmoro {
namespace {

TEST(TkThreadQueueTest, WorkThatThrowsReachesTheBackgroundErrorHandler) {
  TkRoot root;
  root.call({"proc", "record_bgerror", "message options", "lappend ::bgerrors $message"});
  root.call({"interp", "bgerror", "", "record_bgerror"});
  root.set_var("bgerrors", "");
  TkThreadQueue queue(root.interp());

  std::vector<std::string> ran;
  std::thread poster([&] {
    queue.post([] { throw std::runtime_error("按钮坏了"); });
    queue.post([&] { ran.push_back("after a std::exception"); });
    queue.post([] { throw 7; });
    queue.post([&] { ran.push_back("after anything else"); });
  });
  poster.join();

  // The handler runs when the thread is idle, after the work that threw.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((ran.size() < 2 || root.list(root.call({"set", "bgerrors"})).size() < 2) &&
         std::chrono::steady_clock::now() < give_up) {
    if (!Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"after a std::exception", "after anything else"}));
  EXPECT_EQ(root.list(root.call({"set", "bgerrors"})),
            (std::vector<std::string>{"内部错误: 按钮坏了", "内部错误: 未知"}));
}

}  // namespace
}  // namespace valmoro
