#pragma once
// Valmoro's own current folder is an open handle to it: on Windows a folder target that holds it
// refuses deletion, whatever put it there (the folder Valmoro was started in, a file or folder
// dialog, since Tk's do not keep the current folder).

#include <string>

#include "deletion/guarded_platform.h"

namespace valmoro {

// Where Valmoro's current folder is `target` or lies below it (lies_within), moves it to the
// nearest folder above the target that is there and takes it, else to the platform's last
// resort (the system folder). Anywhere else it stays, so the file and folder dialogs still open
// where they did. `target` is the text the queries get; a platform without the current folder's
// functions, or one that fails, leaves it.
void leave_target(const std::string& target, GuardedPlatform& platform);

}  // namespace valmoro
