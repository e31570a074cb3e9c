#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace valmoro {

// Added by the elevated relaunch, and only by it: a process started with it that still lacks
// administrator rights does not ask again, which ends the relaunch chain.
inline constexpr std::string_view kRelaunchMarker = "--valmoro-elevated";

// Whether the arguments (without the program name) carry the relaunch marker.
bool was_relaunched(const std::vector<std::string>& args);

// The arguments for the elevated relaunch: the process's own, without any marker, then the
// marker once.
std::vector<std::string> relaunch_arguments(std::vector<std::string> args);

// The parameter text of the elevation request: every argument enclosed in double quotes
// under Windows' standard escaping (a double quote inside gets a backslash; backslashes before
// a double quote or at the end are doubled), separated by single blanks; "" for no arguments.
// So a and b give "a" "b", and no argument runs into the next one.
std::string relaunch_parameters(const std::vector<std::string>& args);

}  // namespace valmoro
