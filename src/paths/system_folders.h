#pragma once
// The system's own folders, which no force-deletion may take: taken with what lies inside, they
// are the system itself (folder_guard.h compares a target with them).

#include <string>
#include <vector>

namespace valmoro {

// As the system names them, never from the environment: on Windows the Windows folder,
// System32, SysWOW64, WinSxS, Program Files, Program Files (x86), ProgramData, the root of the
// user profiles, and the live stores of the system's apps and drivers (the Appx package root,
// WindowsApps, where the system names one; SystemApps; System32\DriverStore); natively /, /usr,
// /etc, /bin, /lib and /home. A folder that does not exist here is not in the list.
std::vector<std::string> system_folders();

}  // namespace valmoro
