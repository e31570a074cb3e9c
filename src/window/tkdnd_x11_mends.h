#pragma once

#include <tcl.h>

namespace valmoro {

// Corrects two faults of tkdnd 2.6 (Debian's) on X11 in an interpreter where it is loaded:
// drops reach the widget under the pointer, not the top-level window's child holding it, and
// dropped names in UTF-8 keep every character. Does nothing on other windowing systems.
// False when the corrections could not be made.
bool mend_tkdnd_on_x11(Tcl_Interp* interp);

}  // namespace valmoro
