#pragma once

#include <chrono>
#include <string>

#include "deletion/deletion_step.h"

namespace valmoro {

// The delete button's own text, with two blanks around and between its characters.
inline constexpr const char* kDeleteButtonText = "  强  制  删  除  ";
// Its text once the window was asked to close during a deletion.
inline constexpr const char* kCloseAfterDeletionText = "删除完成后关闭…";

// What the disabled delete button says while `progress` runs: the step's name, and for a
// counted run the count against the total once the tool has reported an entry.
std::string step_label(const StepProgress& progress);

// Which reports reach the button: every new step, and a count at most every `interval`.
class ProgressThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ProgressThrottle(Clock::duration interval = std::chrono::milliseconds(100))
      : interval_(interval) {}

  bool pass(const StepProgress& progress, Clock::time_point now);

 private:
  Clock::duration interval_;
  bool any_ = false;
  StepProgress last_{};
  Clock::time_point last_time_{};
};

}  // namespace valmoro
