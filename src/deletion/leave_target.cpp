#include "deletion/leave_target.h"

#include <vector>

#include "paths/path_form.h"

namespace valmoro {

void leave_target(const std::string& target, GuardedPlatform& platform) {
  if (!platform.moves_current_folder()) return;
  const std::string current = platform.current_folder();
  if (current.empty() || !lies_within(current, target, platform.syntax())) return;
  // A folder above that has gone meanwhile, or will not be entered, is passed over.
  for (const std::string& folder : folders_above(target, platform.syntax())) {
    if (platform.is_dir(folder) && platform.set_current_folder(folder)) return;
  }
  const std::string last = platform.last_resort_folder();
  if (!last.empty()) platform.set_current_folder(last);
}

}  // namespace valmoro
