#include "tk/tcl_runtime.h"

#include <tk.h>

#include <mutex>
#include <string>

#include "tk/embedded_fs.h"
#include "tk/tcl_runtime_parts.h"

// tkdnd's native part, linked in (cmake/tkdnd.cmake).
extern "C" int Tkdnd_Init(Tcl_Interp* interp);
extern "C" int Tkdnd_SafeInit(Tcl_Interp* interp);

namespace valmoro {

namespace {

// After init.tcl: it adds Tcl's library, its parent and what tcl_pkgPath holds to auto_path,
// and tm.tcl takes module paths from TCLx.y_TM_PATH and from beside the executable. Only
// Tcl's own library, the folder that holds it (where Tk_Init finds Tk's) and the embedded lib
// folder stay on auto_path; only module paths inside that folder stay.
constexpr const char* kConfinePackages =
    "set ::auto_path [list [info library]]\n"
    "foreach dir [list [file dirname [info library]] $::valmoro_embedded_lib] {\n"
    "  if {$dir ni $::auto_path} {lappend ::auto_path $dir}\n"
    "}\n"
    "foreach dir [::tcl::tm::path list] {\n"
    "  if {[string first [file dirname [info library]]/ $dir/] != 0} {\n"
    "    ::tcl::tm::path remove $dir\n"
    "  }\n"
    "}\n"
    "unset dir ::valmoro_embedded_lib";

bool set_global(Tcl_Interp* interp, const char* name, const std::string& value) {
  return Tcl_SetVar2Ex(interp, name, nullptr,
                       Tcl_NewStringObj(value.data(), static_cast<int>(value.size())),
                       TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) != nullptr;
}

}  // namespace

void prepare_tcl_runtime() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Tcl's subsystems start with the first interpreter, and the file system must be in
    // place before Tcl_FindExecutable loads the system encoding through it; no file is read
    // on the way.
    Tcl_DeleteInterp(Tcl_CreateInterp());
    register_embedded_fs();
    Tcl_StaticPackage(nullptr, "Tkdnd", Tkdnd_Init, Tkdnd_SafeInit);
    set_encoding_search_path();
    Tcl_FindExecutable(nullptr);
  });
}

int start_tcl_and_tk(Tcl_Interp* interp) {
  const std::string lib = embedded_path("lib");
  // An auto_path that exists before init.tcl keeps it from reading TCLLIBPATH.
  if (!set_global(interp, "auto_path", lib) || !set_global(interp, "valmoro_embedded_lib", lib)) {
    return TCL_ERROR;
  }
  set_library_locations(interp);
  if (Tcl_Init(interp) != TCL_OK) return TCL_ERROR;
  if (Tcl_EvalEx(interp, kConfinePackages, -1, TCL_EVAL_GLOBAL) != TCL_OK) return TCL_ERROR;
  return Tk_Init(interp);
}

}  // namespace valmoro
