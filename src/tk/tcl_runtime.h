#pragma once

#include <tcl.h>

namespace valmoro {

// Process-wide preparation, once, before the first interpreter is initialised: the files
// built into the program are served to Tcl (embedded_fs.h), tkdnd is registered as a static
// package, and Tcl finds its executable and encodings. The Windows build takes its encodings
// from inside itself; on POSIX the system's Tcl/Tk installation is used as it is.
void prepare_tcl_runtime();

// Starts Tcl and Tk in a new interpreter. On Windows their script libraries are the embedded
// ones, whatever TCL_LIBRARY or TK_LIBRARY say. On both builds auto_path holds only Tcl's
// library, the folder that holds it, the embedded lib folder and (added by Tk) Tk's library
// and its ttk folder: TCLLIBPATH is never read. Tcl modules come only
// from beside Tcl's library (no TCLx.y_TM_PATH), so that no package is found in a folder the
// user can write to. Returns TCL_ERROR with Tcl's message as the interpreter's result.
int start_tcl_and_tk(Tcl_Interp* interp);

// Called on each new interpreter once Tk is loaded. Tk on Windows takes its default fonts from
// the system (on a Chinese system "Microsoft YaHei UI" at 9 points); the POSIX stand-in gives
// them the installed CJK font at that size, so the window keeps the size it has on Windows.
void use_system_ui_fonts(Tcl_Interp* interp);

}  // namespace valmoro
