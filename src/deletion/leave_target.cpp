#include "deletion/leave_target.h"

#include <vector>

#include "paths/path_form.h"

namespace valmoro {

namespace {

// A query or move that fails, or throws, answers no, as the platform's own do.
template <class Call>
bool yes(const Call& call) {
  try {
    return call();
  } catch (...) {
    return false;
  }
}

}  // namespace

void leave_target(const std::string& target, const DeletionPlatform& platform) {
  if (!platform.current_folder || !platform.set_current_folder) return;
  if (!yes([&] { return lies_within(platform.current_folder(), target, platform.syntax); })) return;
  const auto enter = [&platform](const std::string& folder) {
    return yes([&] { return platform.set_current_folder(folder); });
  };
  // A folder above that has gone meanwhile, or will not be entered, is passed over.
  for (const std::string& folder : folders_above(target, platform.syntax)) {
    if (platform.is_dir && yes([&] { return platform.is_dir(folder); }) && enter(folder)) return;
  }
  if (platform.last_resort_folder) {
    std::string last;
    if (yes([&] {
          last = platform.last_resort_folder();
          return !last.empty();
        }))
      enter(last);
  }
}

}  // namespace valmoro
