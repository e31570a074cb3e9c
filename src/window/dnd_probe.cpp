#include "window/dnd_probe.h"

namespace valmoro {

namespace {

bool has_dnd = false;
bool decided = false;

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
