#pragma once
// One forced deletion: the guard rails, the preparation, the delete attempts and Valmoro's own
// removal, in that order, until the confirmed entry is gone.

#include <string>

#include "deletion/delete_outcome.h"
#include "deletion/deletion_platform.h"

namespace valmoro {

// Removes exactly `target`, as resolve_target gave it and the user confirmed it (target.h),
// through the system's command-line tools. Every message shows it as it is. Never throws for a
// tool's failure; success means the entry the path led to at the start is gone. A platform
// call that throws is taken as one that failed, and the message ends with what it threw
// ("内部错误: …").
DeleteOutcome delete_target(const std::string& target, const DeletionPlatform& platform);

}  // namespace valmoro
