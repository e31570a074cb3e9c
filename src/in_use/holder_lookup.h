#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "in_use/holder.h"

namespace valmoro {

// The longest a failed deletion waits for its holders; what is found by then is shown.
inline constexpr std::chrono::milliseconds kHolderLookupBound{10000};

// The processes that hold `target` open (for a folder, the folder or anything below it, a
// process's current folder included), one entry per process in pid order, with the program's
// file name. This process counts only where it runs from the target or has loaded a module
// from it, marked as its own: its handles are the lookup's and the deletion's. Bounded by
// kHolderLookupBound: what is found by then. A lookup that fails finds no one; only a bug
// throws.
// Windows goes through the system's handle table, the POSIX stand-in through /proc.
std::vector<Holder> find_holders(const std::string& target, bool is_dir);

// The same under a bound of the caller's (the benchmark times whole scans with it).
std::vector<Holder> find_holders_within(const std::string& target, bool is_dir,
                                        std::chrono::milliseconds bound);

}  // namespace valmoro
