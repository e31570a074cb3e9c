#pragma once

#include <optional>
#include <string>
#include <vector>

#include "in_use/holder.h"
#include "paths/file_identity.h"

namespace valmoro {

// The result of one forced deletion: success or failure, and the text shown to the user.
struct DeleteOutcome {
  bool ok = false;
  std::string msg;  // UTF-8, lines joined by '\n'
  // Set only when the target existed, passed the guard rails and survived every attempt:
  // the text the queries got (the \\?\ form where the target's own name needed it, the name
  // as its folder lists it), so that the window can offer to delete it at the next restart.
  // Empty for every other outcome.
  std::string surviving_target{};
  // Whether that target is a folder to go through; a link is never gone through.
  bool surviving_is_dir = false;
  // The processes found holding the surviving target open, one entry per process.
  std::vector<Holder> holders{};
  // Which entry survived (target.h): the restart offer stands only while the target
  // still leads to it. Nothing where the platform could not tell.
  std::optional<FileIdentity> surviving_identity{};
  // Nothing to schedule at the next restart: what stayed is marked for deletion already and
  // goes when the programs holding it close it, or is a link that any deletion would follow.
  bool nothing_to_schedule = false;
};

}  // namespace valmoro
