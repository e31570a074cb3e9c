// Start-up of the window as the program does it (root window, then App with the real dialogs,
// resolve_target, delete_target and is_admin), ending at the first idle point instead of
// serving the user: the window mapped and no event or idle task left. No drop targets, as in
// the Tcl reference.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "deletion/deletion.h"
#include "deletion/target.h"
#include "startup/elevation.h"
#include "tk/tk_root.h"
#include "window/app.h"
#include "window/app_dialogs.h"

int main() {
  try {
    valmoro::TkRoot root;
    const valmoro::DeletionPlatform platform = valmoro::native_platform();
    valmoro::App app(
        root, false, valmoro::tk_dialogs(root),
        [&platform](std::string_view text) { return valmoro::resolve_target(text, platform); },
        [&platform](std::string_view target, const valmoro::StepReport& report) {
          valmoro::DeletionPlatform told = platform;
          told.report_step = report;
          return valmoro::delete_target(std::string(target), told);
        },
        valmoro::is_admin);
    root.call({"tkwait", "visibility", "."});
    root.call({"update"});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_window_first_idle: %s\n", e.what());
    return 1;
  }
  return 0;
}
