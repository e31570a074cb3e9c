#pragma once
// Valmoro's own current folder. The system keeps it open, and on Windows a folder open so
// refuses deletion (a sharing violation), so a deletion moves it out of its target first.

#include <string>

namespace valmoro {

// The process's current folder; empty when the system cannot say.
std::string current_folder();

// Makes `folder` the process's current folder; false when the system refuses.
bool set_current_folder(const std::string& folder);

// Where the current folder goes when nothing above a target is left: Windows' system folder
// (GetSystemDirectoryW), which the deletion's guard rails keep; on POSIX, which has no system
// folder, "/", which is always there and never a target.
std::string last_resort_folder();

}  // namespace valmoro
