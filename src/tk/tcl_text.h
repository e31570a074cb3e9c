#pragma once

#include <tcl.h>

#include <string>
#include <string_view>

namespace valmoro {

// Tcl 8.6 keeps text in its own UTF-8 variant (a character beyond U+FFFF as two encoded
// surrogates, NUL as C0 80). These convert at that edge with Tcl's own utf-8 encoding, so a
// path keeps every character on its way through the window. Tcl_FindExecutable must have run.
Tcl_Obj* new_tcl_string(std::string_view utf8);
std::string tcl_string_of(Tcl_Obj* obj);

}  // namespace valmoro
