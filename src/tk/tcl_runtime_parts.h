#pragma once

#include <tcl.h>

// The platform's halves of tcl_runtime.h (tcl_runtime_win.cpp, tcl_runtime_posix.cpp).
namespace valmoro {

// Before Tcl_FindExecutable loads the system encoding.
void set_encoding_search_path();

// Before Tcl_Init and Tk_Init look for their script libraries.
void set_library_locations(Tcl_Interp* interp);

}  // namespace valmoro
