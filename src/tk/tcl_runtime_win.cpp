#include <tcl.h>

#include <string>

#include "tk/embedded_fs.h"
#include "tk/tcl_runtime.h"
#include "tk/tcl_runtime_parts.h"

namespace valmoro {

namespace {

Tcl_Obj* embedded(const char* inside) {
  const std::string path = embedded_path(inside);
  return Tcl_NewStringObj(path.data(), static_cast<int>(path.size()));
}

}  // namespace

// Left to itself Tcl would look for encodings below TCL_LIBRARY and beside the exe.
void set_encoding_search_path() {
  Tcl_Obj* path = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(path);
  Tcl_ListObjAppendElement(nullptr, path, embedded("lib/tcl8.6/encoding"));
  Tcl_SetEncodingSearchPath(path);
  Tcl_DecrRefCount(path);
}

// Set, tcl_library and tk_library are the only places Tcl_Init and Tk_Init look: TCL_LIBRARY,
// TK_LIBRARY and the folders beside the exe are not consulted.
void set_library_locations(Tcl_Interp* interp) {
  Tcl_SetVar2Ex(interp, "tcl_library", nullptr, embedded("lib/tcl8.6"), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "tk_library", nullptr, embedded("lib/tk8.6"), TCL_GLOBAL_ONLY);
}

// Tk on Windows already takes its default fonts from the system.
void use_system_ui_fonts(Tcl_Interp*) {}

}  // namespace valmoro
