#pragma once
// The users' own folders, which no force-deletion may take whole: a profile deleted ends that
// account's sign-in, a known folder holds the user's own work, and neither goes to the Recycle
// Bin. What lies inside them stays a target, and so does a profile the system no longer lists
// (folder_guard.h compares a target with them).

#include <string>
#include <vector>

namespace valmoro {

// Every account's profile folder as the system lists it: on Windows each ProfileImagePath under
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList, its %SystemRoot% and the like
// expanded from the system's own variables; natively the home folder of each account in the
// password database. A folder that does not exist here is not in the list, and a list that
// cannot be read is empty.
std::vector<std::string> profile_folders();

// The current user's known folders, wherever they were moved: on Windows Desktop, Documents,
// Downloads, Pictures, Music, Videos, AppData (Roaming and Local) and OneDrive as the shell
// names them; the workbench has none. A folder the shell does not name, or that does not
// exist, is not in the list.
std::vector<std::string> known_user_folders();

}  // namespace valmoro
