#pragma once
// Win32 only: how a window of the elevated program takes the shell's file drop.

#include <windows.h>

namespace valmoro {

// WM_COPYGLOBALDATA, which the SDK headers do not name.
inline constexpr UINT kWmCopyGlobalData = 0x0049;

// The messages the shell's file drop sends to the window it drops on. UIPI holds each of them
// back from a process of lower integrity until the window lets it in; WM_DROPFILES alone is
// not enough.
inline constexpr UINT kShellDropMessages[] = {WM_DROPFILES, WM_COPYDATA, kWmCopyGlobalData};

// Lets `message` reach `window` from a process of lower integrity; true when it did.
// Production: ChangeWindowMessageFilterEx with MSGFLT_ALLOW. set_allow_message puts a test's
// recorder in its place and gives back the one it replaces.
using AllowMessage = bool (*)(HWND window, UINT message);
AllowMessage set_allow_message(AllowMessage allow);

}  // namespace valmoro
