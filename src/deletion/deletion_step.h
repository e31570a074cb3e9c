#pragma once
// What a deletion is doing while it runs, so that the window can name it.

#include <cstddef>
#include <functional>

namespace valmoro {

enum class DeletionStep {
  kChecking,            // the queries and the walk that takes the links out of a folder
  kClearingAttributes,  // attrib
  kTakingOwnership,     // takeown
  kSettingPermissions,  // icacls
  kDeleting,            // each delete attempt
  kWaitingForRelease,   // entries in use tried again, in case their holders let go
  kFindingHolders,      // who holds a surviving target
  kWaitingForClose,     // holders asked to close, until they have
};

// One report. A recursive takeown or icacls also counts the entries it has reported against
// the entries the walk found (`total`, 0 when there is no count).
struct StepProgress {
  DeletionStep step = DeletionStep::kChecking;
  std::size_t done = 0;
  std::size_t total = 0;

  bool operator==(const StepProgress&) const = default;
};

// Called on the thread that runs the deletion; left empty, nothing is reported.
using StepReport = std::function<void(const StepProgress&)>;

}  // namespace valmoro
