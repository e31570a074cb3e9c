#pragma once

#include <string>

#include "tk/tk_root.h"

namespace valmoro {

// Makes `widget` of `root` take drops of files; only where HAS_DND holds (window/dnd_probe.h).
// Each drop runs the Tcl command `command` with one argument, the drop data: the dropped paths
// as one Tcl list, in the form tkdnd gives them (forward slashes on Windows). Only the drop
// itself is taken: nothing shows while a drag passes over the widget.
//
// X11: tkdnd's drop target. Windows: the shell's file drop (WM_DROPFILES) and no OLE drop
// target, since the program runs elevated and UIPI keeps OLE drag and drop from a
// medium-integrity Explorer out; the messages of the shell's drop are let in instead
// (window/shell_drop_win.h). There it must run before the window is first shown.
void take_drops(TkRoot& root, const std::string& widget, const std::string& command);

}  // namespace valmoro
