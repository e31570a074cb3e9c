#include "window/tkdnd_x11_mends.h"

namespace valmoro {

namespace {

// Two faults of tkdnd 2.6's X11 side, mended on X11 only; where tkdnd is right already, the
// replacements give the same answers. (1) It hands a drop to the top-level window's direct
// child under the pointer, not to the widget there, so a drop onto a widget inside a frame
// reached the frame: ask Tk for the widget under the pointer. (2) It decodes each %XX of a
// file URI as one character, so a name in UTF-8 came out garbled: decode bytes, then UTF-8.
constexpr const char* kMends =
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

}  // namespace

bool mend_tkdnd_on_x11(Tcl_Interp* interp) {
  return Tcl_EvalEx(interp, kMends, -1, TCL_EVAL_GLOBAL) == TCL_OK;
}

}  // namespace valmoro
