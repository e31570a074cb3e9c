#pragma once

#include <string>
#include <string_view>

namespace valmoro {

// Turns the drop data of the drag-and-drop extension (Tcl list notation) into one path: the
// trimmed data's first item under Tcl's own list rules, so a dropped name holding " {" or an
// escaped brace comes back whole. Data that is exactly Tcl's writing of its items, leading
// blanks aside, loses nothing at its end: a name ending in U+3000 stays whole. Data that is no
// well-formed list, or holds a backslash without being exactly Tcl's writing of its items, loses
// one pair of enclosing braces and is cut before its first " {". Never fails; the result may be
// empty.
std::string clean_dnd_path(std::string_view raw);

}  // namespace valmoro
