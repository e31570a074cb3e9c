#pragma once

#include <string>

namespace valmoro {

// Tells the user why the window could not be built (Tcl/Tk could not start, for instance
// without a display). Windows: a message box, as Tk's own wish shows,
// since a GUI-subsystem program has no standard error; it returns once the box is closed.
// POSIX: a line on standard error.
void report_startup_failure(const std::string& reason);

}  // namespace valmoro
