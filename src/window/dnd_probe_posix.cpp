#include "window/dnd_probe.h"

namespace valmoro {

namespace {

// Runs a fixed script of ours (never outside text); true when it returns the integer 1.
bool script_says_yes(Tcl_Interp* interp, const char* script) {
  if (Tcl_EvalEx(interp, script, -1, TCL_EVAL_GLOBAL) != TCL_OK) return false;
  int yes = 0;
  return Tcl_GetBooleanFromObj(nullptr, Tcl_GetObjResult(interp), &yes) == TCL_OK && yes;
}

}  // namespace

bool load_dnd(Tcl_Interp* interp) {
  // Usable when it loads and maps the files type to a native type of this windowing system
  // (text/uri-list on X11).
  static const char* const kLoad =
      "apply {{} {\n"
      "  if {[catch {package require tkdnd}]} {return 0}\n"
      "  if {![llength [info commands ::tkdnd::drop_target]]} {return 0}\n"
      "  if {[catch {::tkdnd::platform_specific_types DND_Files} native]} {return 0}\n"
      "  return [expr {[llength $native] > 0}]\n"
      "}}";
  // A half-loaded extension must not linger: forget the package and its namespace.
  static const char* const kUnload =
      "catch {package forget tkdnd}; catch {namespace delete ::tkdnd}";
  const bool ok = script_says_yes(interp, kLoad);
  if (!ok) Tcl_EvalEx(interp, kUnload, -1, TCL_EVAL_GLOBAL);
  Tcl_ResetResult(interp);
  return ok;
}

}  // namespace valmoro
