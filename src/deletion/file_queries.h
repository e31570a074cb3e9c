#pragma once

#include <string>

namespace valmoro {

// Both look through symbolic links and junctions, and answer false when the query fails:
// a dangling link counts as nothing there.
bool path_exists(const std::string& path);
bool path_is_dir(const std::string& path);

}  // namespace valmoro
