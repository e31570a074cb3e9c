#pragma once
// The entry the user confirmed, as opposed to whatever stands at its path: recorded once
// before the first step, and asked for again before each tool and after each attempt.

#include <optional>
#include <string>

#include "deletion/guarded_platform.h"
#include "paths/file_identity.h"

namespace valmoro {

struct RecordedEntry {
  // The target's path with its last name exactly as its folder lists it: what every query,
  // tool and the own removal get from here on.
  std::string path;
  // Its volume and file ID; nothing where the platform has no identities or the entry would
  // not say.
  std::optional<FileIdentity> identity;
  // Several entries match the name ignoring case and none matches it exactly: which one the
  // user meant is unknown, so none is the target.
  bool ambiguous = false;
};

// What `target` (the text the queries get) leads to now, a link as itself. The name is the
// entry of exactly that name where the folder lists one, else the one entry that matches it
// ignoring case; where the folder lists none (a short name, a folder that cannot be listed),
// the name as given.
RecordedEntry record_entry(GuardedPlatform& platform, const std::string& target);

// Whether the recorded path still leads to the recorded entry (still_confirmed), asked of the
// deletion's platform: an entry or a link stands where `exists` or `is_link` says.
bool still_recorded_entry(GuardedPlatform& platform, const RecordedEntry& recorded);

}  // namespace valmoro
