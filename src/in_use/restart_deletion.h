#pragma once
// Deleting a target at the next restart, for one that survived every attempt: the system
// carries it out before any program can open the target again.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "paths/file_identity.h"

namespace valmoro {

// How a scheduling went.
struct RestartSchedule {
  bool ok = false;
  // The entries registered for deletion; on failure, those registered before it.
  std::size_t scheduled = 0;
  // The system's message when not ok (UTF-8).
  std::string error{};
};

// Whether this platform can delete at the next restart. Windows can (MoveFileExW with
// MOVEFILE_DELAY_UNTIL_REBOOT); the POSIX workbench has no such facility and says no.
bool can_delete_at_restart();

// Registers `target` (the text the queries and tools got, the \\?\ form where they used it)
// for deletion at the next restart. A folder (`is_dir`) goes entry by entry, each folder's
// contents before the folder itself, and the target last; a link inside (a name-surrogate
// reparse point: symbolic link, junction, mount point) is registered as the link, never
// gone through. Stops at the first failure.
RestartSchedule schedule_restart_deletion(const std::string& target, bool is_dir);

// What the window needs for the offer; tests pass their own. Left empty, nothing is offered.
struct RestartDeletion {
  std::function<bool()> available{};
  // Whether the target still leads to the entry that survived, by the deletion's own rule
  // (still_confirmed, confirmed_entry.h): where that entry gave no identity, one that gives
  // one now is another.
  std::function<bool(const std::string& target, const std::optional<FileIdentity>& entry)>
      still_there{};
  std::function<RestartSchedule(const std::string& target, bool is_dir)> schedule{};
};

// This platform's: can_delete_at_restart, the file queries, schedule_restart_deletion.
RestartDeletion native_restart_deletion();

}  // namespace valmoro
