#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

namespace valmoro::test {

// Gives the test process a display: when DISPLAY is unset (or `always` is set) it starts a
// private Xvfb on a free display number (Xvfb picks it and reports it through -displayfd once
// it accepts connections, so parallel test processes never collide) and ends it afterwards.
// `dpi` is the display's resolution, from which Tk takes its scaling.
class XvfbEnvironment : public ::testing::Environment {
 public:
  explicit XvfbEnvironment(bool always = false, int dpi = 96) : always_(always), dpi_(dpi) {}
  void SetUp() override;
  void TearDown() override;

 private:
  bool always_;
  int dpi_;
  pid_t pid_ = -1;
};

}  // namespace valmoro::test
