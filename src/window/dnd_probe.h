#pragma once

#include <tcl.h>

namespace valmoro {

// Whether files can be dropped onto the window (window/drop_target.h): on X11, the
// drag-and-drop extension tkdnd is loaded into the root window's interpreter; on Windows, the
// shell's file drop can reach the elevated window. Decided once by probe_dnd and never changed
// afterwards; false until then.
extern const bool& HAS_DND;

// Makes drops usable in the root window's interpreter. X11: loads tkdnd from wherever that
// interpreter loads packages (its auto_path, which holds the embedded lib folder where the
// program's own tkdnd is: tcl_runtime.h), and checks that it knows the drop type for files; any
// failure, including an extension that is found but does not load, leaves no trace of it and
// counts as missing. Windows: loads nothing, and asks whether the messages of the shell's file
// drop can be let in (Windows 7 and later). Nothing is reported. Only the first call decides
// HAS_DND; every call returns it.
bool probe_dnd(Tcl_Interp* root_interp);

// What probe_dnd does, in `interp`, deciding nothing: whether drops are usable there. For tests,
// whose every root window is a new interpreter.
bool load_dnd(Tcl_Interp* interp);

}  // namespace valmoro
