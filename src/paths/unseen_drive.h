#pragma once

#include <optional>
#include <string>

namespace valmoro {

// A drive letter that a path starts with and this process has no drive for, and the share
// the user's profile maps that letter to, where it names one. A drive mapped in the user's
// own logon session is invisible to the elevated one, which is where Valmoro runs.
struct UnseenDrive {
  char letter = 0;     // upper case
  std::string remote;  // \\server\share as the profile names it; empty when it names none
};

// The unseen drive of a path that starts with a drive letter and a colon: the letter is no
// drive of this process (GetLogicalDrives), and the share is the value RemotePath of
// HKCU\Network\<letter>. Nothing for any other path, and nothing on POSIX, which has no
// drive letters.
std::optional<UnseenDrive> unseen_drive(const std::string& path);

}  // namespace valmoro
