#pragma once

#include <tcl.h>

namespace valmoro {

// Whether files can be dropped onto the window: the drag-and-drop extension is loaded into
// the root window's interpreter. Decided once by probe_dnd and never changed afterwards;
// false until then.
extern const bool& HAS_DND;

// Loads the drag-and-drop extension into the root window's interpreter, from wherever that
// interpreter loads packages (its auto_path, which holds the embedded lib folder where the
// program's own tkdnd is: tcl_runtime.h), and checks that it knows the drop type for files. Any
// failure, including an extension that is found but does not load, leaves no trace of it and counts
// as missing; nothing is reported. Only the first call decides HAS_DND; every call returns it.
bool probe_dnd(Tcl_Interp* root_interp);

// The loading that probe_dnd does, into `interp`, deciding nothing: whether the extension is
// usable there. For tests, whose every root window is a new interpreter.
bool load_dnd(Tcl_Interp* interp);

}  // namespace valmoro
