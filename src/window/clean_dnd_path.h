#pragma once

#include <string>
#include <string_view>

namespace valmoro {

// Turns the drop data of the drag-and-drop extension (Tcl list notation) into one path:
// trims it, removes one pair of enclosing braces, and keeps only what stands before the
// first " {" so that a bare first item followed by a braced one yields the first.
// Never fails; the result may be empty.
std::string clean_dnd_path(std::string_view raw);

}  // namespace valmoro
