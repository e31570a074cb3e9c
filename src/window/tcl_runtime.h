#pragma once

#include <tcl.h>

namespace valmoro {

// Process-wide preparation before the first interpreter exists and before Tcl looks for its
// encodings and script library. The shipped Windows build points Tcl at the script folders
// next to the program here; on POSIX the system's Tcl/Tk installation is used as it is.
void prepare_tcl_runtime();

// Called on each new interpreter once Tk is loaded. Tk on Windows takes its default fonts from
// the system (on a Chinese system "Microsoft YaHei UI" at 9 points); the POSIX stand-in gives
// them the installed CJK font at that size, so the window keeps the size it has on Windows.
void use_system_ui_fonts(Tcl_Interp* interp);

}  // namespace valmoro
