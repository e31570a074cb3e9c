#pragma once
// Which entries of a folder a name may stand for where lookups ignore case: Windows', and
// Wine's and Samba's, which fall back to a case-blind match when the exact name is missing.

#include <string>
#include <vector>

namespace valmoro {

// The names in `folder` (given with its trailing separator, "C:\w\" or "/w/") that equal
// `name` ignoring case, or whose short name does (Windows), exactly as the folder lists them,
// in listing order. Empty where the folder cannot be listed. Windows compares as the file
// system does (CompareStringOrdinal, ignoring case); natively, ASCII case is ignored.
std::vector<std::string> names_like(const std::string& folder, const std::string& name);

}  // namespace valmoro
