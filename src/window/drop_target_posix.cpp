#include "window/drop_target.h"

namespace valmoro {

void take_drops(TkRoot& root, const std::string& widget, const std::string& command) {
  root.call({"::tkdnd::drop_target", "register", widget, "DND_Files"});
  // tkdnd puts the drop data in place of %D as one quoted word.
  root.call({"bind", widget, "<<Drop>>", tcl_list({command, "%D"})});
}

}  // namespace valmoro
