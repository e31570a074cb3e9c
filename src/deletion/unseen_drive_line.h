#pragma once

#include <string>

#include "paths/unseen_drive.h"

namespace valmoro {

// The line below "找不到目标:" and `path` when the path's drive letter is no drive of this
// process: why, and what to type instead. Where the user's profile names the share, the path
// in its UNC form, which the user still has to type or confirm: Valmoro does not turn the
// path into it, since the elevated session may hold no connection or credentials for that
// server.
std::string unseen_drive_line(const std::string& path, const UnseenDrive& drive);

}  // namespace valmoro
