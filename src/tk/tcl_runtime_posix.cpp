#include <iterator>

#include "tk/tcl_obj.h"
#include "tk/tcl_runtime.h"
#include "tk/tcl_runtime_parts.h"

namespace valmoro {

// Debian's Tcl/Tk know where their own encodings and script libraries live.
void set_encoding_search_path() {}
void set_library_locations(Tcl_Interp*) {}

void use_system_ui_fonts(Tcl_Interp* interp) {
  for (const char* name : {"TkDefaultFont", "TkTextFont", "TkMenuFont", "TkHeadingFont",
                           "TkCaptionFont", "TkSmallCaptionFont", "TkIconFont", "TkTooltipFont"}) {
    const TclObj words[] = {"font", "configure", name, "-family", "WenQuanYi Micro Hei", "-size",
                            9};
    Tcl_Obj* objv[std::size(words)];
    for (std::size_t i = 0; i < std::size(words); ++i) objv[i] = words[i].get();
    // A missing named font only means this Tk has fewer of them; nothing to report.
    Tcl_EvalObjv(interp, static_cast<int>(std::size(words)), objv, TCL_EVAL_GLOBAL);
  }
  Tcl_ResetResult(interp);
}

}  // namespace valmoro
