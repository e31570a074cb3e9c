#pragma once
// How a deletion treats names of files that have other names (other_names.h): they go before
// any tool runs, and where one stays, no tool runs over it.

#include <string>

#include "deletion/guarded_platform.h"
#include "paths/tree_for_tools.h"

namespace valmoro {

// What became of the target's names of files with other names.
struct OtherNamesOutcome {
  // A file target that had other names and lost this one: nothing may be left to delete.
  bool name_removed = false;
  // Where such a name stayed, the line that names it; empty otherwise.
  std::string kept_line{};
};

// For a folder target, what its walk found; for a file target, the removal of its name where
// the file has others, asked of the platform. `shown` is the target as the user gave it.
OtherNamesOutcome settle_other_names(GuardedPlatform& platform, const std::string& target,
                                     const std::string& shown, bool is_dir, bool is_link,
                                     const TreeForTools& found);

// The line of the outcome for a name that stayed.
std::string kept_name_line(const std::string& path);

}  // namespace valmoro
