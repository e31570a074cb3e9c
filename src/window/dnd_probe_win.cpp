#include <windows.h>

#include "window/dnd_probe.h"

namespace valmoro {

// The shell's file drop loads nothing into Tcl. It works for the elevated window only where
// its messages can be let in through UIPI, which Windows has done per window since Windows 7.
bool load_dnd(Tcl_Interp* interp) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return interp != nullptr && user32 != nullptr &&
         GetProcAddress(user32, "ChangeWindowMessageFilterEx") != nullptr;
}

}  // namespace valmoro
