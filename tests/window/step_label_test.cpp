#include "window/step_label.h"

#include <gtest/gtest.h>

#include <chrono>

namespace valmoro {
namespace {

using Step = DeletionStep;

TEST(StepLabel, NamesEachStepAndACountOnceItHasBegun) {
  struct Case {
    StepProgress progress;
    const char* label;
  };
  const Case cases[] = {
      {{Step::kChecking}, "正在检查…"},
      {{Step::kClearingAttributes}, "正在清除属性…"},
      {{Step::kTakingOwnership}, "正在获取所有权…"},
      {{Step::kTakingOwnership, 0, 20000}, "正在获取所有权…"},
      {{Step::kTakingOwnership, 12000, 20000}, "正在获取所有权… 12000/20000"},
      {{Step::kSettingPermissions}, "正在设置权限…"},
      {{Step::kSettingPermissions, 1, 1}, "正在设置权限… 1/1"},
      {{Step::kDeleting}, "正在删除…"},
      {{Step::kWaitingForRelease}, "正在等待占用程序释放…"},
      {{Step::kFindingHolders}, "正在查找占用的程序…"},
      {{Step::kWaitingForClose}, "正在等待程序关闭…"},
  };
  for (const Case& c : cases) EXPECT_EQ(step_label(c.progress), c.label);
  EXPECT_STREQ(kDeleteButtonText, "  强  制  删  除  ");
  EXPECT_STREQ(kCloseAfterDeletionText, "删除完成后关闭…");
}

// Every new step passes at once; a count passes at most once per interval.
TEST(StepLabel, ThrottleLetsEveryStepAndTenCountsASecondThrough) {
  using std::chrono::milliseconds;
  ProgressThrottle throttle;
  const ProgressThrottle::Clock::time_point t0{};
  struct Report {
    int at_ms;
    StepProgress progress;
    bool passes;
  };
  const Report reports[] = {
      {0, {Step::kChecking}, true},
      {1, {Step::kClearingAttributes}, true},
      {2, {Step::kTakingOwnership}, true},
      {3, {Step::kTakingOwnership, 1, 100}, false},  // 1 ms after the step
      {60, {Step::kTakingOwnership, 2, 100}, false},
      {102, {Step::kTakingOwnership, 3, 100}, true},
      {150, {Step::kTakingOwnership, 4, 100}, false},
      {202, {Step::kTakingOwnership, 4, 100}, true},
      {303, {Step::kTakingOwnership, 4, 100}, false},  // nothing new
      {304, {Step::kTakingOwnership, 5, 100}, true},
      {204, {Step::kSettingPermissions}, true},
      {205, {Step::kDeleting}, true},
      {206, {Step::kDeleting}, false},  // the next attempt: the same label
  };
  for (const Report& r : reports) {
    EXPECT_EQ(throttle.pass(r.progress, t0 + milliseconds(r.at_ms)), r.passes) << r.at_ms;
  }
}

}  // namespace
}  // namespace valmoro
