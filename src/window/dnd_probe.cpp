#include "window/dnd_probe.h"

namespace valmoro {

namespace {

bool has_dnd = false;
bool decided = false;

// Runs a fixed script of ours (never outside text); true when it returns the integer 1.
bool script_says_yes(Tcl_Interp* interp, const char* script) {
  if (Tcl_EvalEx(interp, script, -1, TCL_EVAL_GLOBAL) != TCL_OK) return false;
  int yes = 0;
  return Tcl_GetBooleanFromObj(nullptr, Tcl_GetObjResult(interp), &yes) == TCL_OK && yes;
}

bool load_dnd(Tcl_Interp* interp) {
  // Usable when it loads and maps the files type to a native type of this windowing system
  // (text/uri-list on X11, CF_HDROP on Windows).
  static const char* const kLoad =
      "apply {{} {\n"
      "  if {[catch {package require tkdnd}]} {return 0}\n"
      "  if {![llength [info commands ::tkdnd::drop_target]]} {return 0}\n"
      "  if {[catch {::tkdnd::platform_specific_types DND_Files} native]} {return 0}\n"
      "  return [expr {[llength $native] > 0}]\n"
      "}}";
  // Two faults of tkdnd 2.6's X11 side, mended on X11 only; where tkdnd is right already, the
  // replacements give the same answers. (1) It hands a drop to the top-level window's direct
  // child under the pointer, not to the widget there, so a drop onto a widget inside a frame
  // reached the frame: ask Tk for the widget under the pointer. (2) It decodes each %XX of a
  // file URI as one character, so a name in UTF-8 came out garbled: decode bytes, then UTF-8.
  static const char* const kX11Fixes =
      "if {[tk windowingsystem] eq {x11}\n"
      "    && [llength [info commands ::tkdnd::xdnd::_HandleXdndPosition]]\n"
      "    && ![llength [info commands ::tkdnd::xdnd::_position_at_top_child]]} {\n"
      "  rename ::tkdnd::xdnd::_HandleXdndPosition ::tkdnd::xdnd::_position_at_top_child\n"
      "  proc ::tkdnd::xdnd::_HandleXdndPosition {drop_target rootX rootY args} {\n"
      "    set under [winfo containing -displayof $drop_target $rootX $rootY]\n"
      "    if {$under ne {}} {set drop_target $under}\n"
      "    tailcall _position_at_top_child $drop_target $rootX $rootY {*}$args\n"
      "  }\n"
      "  proc ::tkdnd::urn_unquote {url} {\n"
      "    set bytes [encoding convertto utf-8 $url]\n"
      "    set decoded {}\n"
      "    set start 0\n"
      "    while {[regexp -start $start -indices {%[0-9a-fA-F]{2}} $bytes match]} {\n"
      "      lassign $match first last\n"
      "      append decoded [string range $bytes $start [expr {$first - 1}]]\n"
      "      append decoded [binary format H2 [string range $bytes $first+1 $last]]\n"
      "      set start [expr {$last + 1}]\n"
      "    }\n"
      "    append decoded [string range $bytes $start end]\n"
      "    return [encoding convertfrom utf-8 $decoded]\n"
      "  }\n"
      "}";
  // A half-loaded extension must not linger: forget the package and its namespace.
  static const char* const kUnload =
      "catch {package forget tkdnd}; catch {namespace delete ::tkdnd}";
  const bool ok = script_says_yes(interp, kLoad) &&
                  Tcl_EvalEx(interp, kX11Fixes, -1, TCL_EVAL_GLOBAL) == TCL_OK;
  if (!ok) Tcl_EvalEx(interp, kUnload, -1, TCL_EVAL_GLOBAL);
  Tcl_ResetResult(interp);
  return ok;
}

}  // namespace

const bool& HAS_DND = has_dnd;

bool probe_dnd(Tcl_Interp* root_interp) {
  if (!decided) {
    decided = true;
    has_dnd = root_interp != nullptr && load_dnd(root_interp);
  }
  return has_dnd;
}

}  // namespace valmoro
