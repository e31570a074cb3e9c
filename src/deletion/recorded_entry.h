#pragma once
// The entry the user confirmed, as opposed to whatever stands at its path: recorded once
// before the first step, and asked for again before each tool and after each attempt.

#include <optional>
#include <string>

#include "deletion/force_delete.h"
#include "paths/file_identity.h"

namespace valmoro {

struct RecordedEntry {
  // Its volume and file ID; nothing where the platform has no identities or the entry would
  // not say.
  std::optional<FileIdentity> identity;
};

// What `target` (the text the queries get) leads to now, a link as itself.
RecordedEntry record_entry(const DeletionPlatform& platform, const std::string& target);

// Whether `target` still leads to the recorded entry. Another entry there (a case twin that a
// case-blind lookup finds, a file made again) or none means the confirmed one is gone. A
// platform without identities knows the entry by its path alone; an entry that would not say
// who it is stays known as one that still will not say.
bool still_recorded_entry(const DeletionPlatform& platform, const std::string& target,
                          const RecordedEntry& recorded);

}  // namespace valmoro
