#include "window/step_label.h"

namespace valmoro {

namespace {

const char* step_name(DeletionStep step) {
  switch (step) {
    case DeletionStep::kChecking:
      return "正在检查…";
    case DeletionStep::kClearingAttributes:
      return "正在清除属性…";
    case DeletionStep::kTakingOwnership:
      return "正在获取所有权…";
    case DeletionStep::kSettingPermissions:
      return "正在设置权限…";
    case DeletionStep::kDeleting:
      return "正在删除…";
    case DeletionStep::kWaitingForRelease:
      return "正在等待占用程序释放…";
    case DeletionStep::kFindingHolders:
      return "正在查找占用的程序…";
    case DeletionStep::kWaitingForClose:
      return "正在等待程序关闭…";
  }
  return "";
}

}  // namespace

std::string step_label(const StepProgress& progress) {
  std::string label(step_name(progress.step));
  if (progress.total > 0 && progress.done > 0) {
    label.append(" ").append(std::to_string(progress.done));
    label.append("/").append(std::to_string(progress.total));
  }
  return label;
}

bool ProgressThrottle::pass(const StepProgress& progress, Clock::time_point now) {
  const bool new_step = !any_ || progress.step != last_.step;
  if (!new_step && (progress == last_ || now - last_time_ < interval_)) return false;
  any_ = true;
  last_ = progress;
  last_time_ = now;
  return true;
}

}  // namespace valmoro
