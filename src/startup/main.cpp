#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "deletion/deletion.h"
#include "deletion/target.h"
#include "in_use/holder_close.h"
#include "in_use/restart_deletion.h"
#include "startup/elevation.h"
#include "startup/relaunch.h"
#include "startup/startup_failure.h"
#include "tk/tk_root.h"
#include "window/app.h"
#include "window/app_dialogs.h"
#include "window/dnd_probe.h"

int main(int argc, char** argv) {
  // The command line is not acted on; only the relaunch marker is looked for, so that a
  // relaunched process that still lacks rights opens the window instead of asking again.
  const std::vector<std::string> args(argv + 1, argv + argc);

  try {
    if (!valmoro::is_admin() && !valmoro::was_relaunched(args)) valmoro::run_as_admin();
    valmoro::TkRoot root;
    // Decides HAS_DND as the root window is created, before App: on X11 the extension is
    // loaded into it here, on Windows the shell's file drop is asked for; without, the window
    // goes without drops.
    const bool has_dnd = valmoro::probe_dnd(root.interp());
    const valmoro::DeletionPlatform platform = valmoro::native_platform();
    valmoro::App app(
        root, has_dnd, valmoro::tk_dialogs(root),
        [&platform](std::string_view text) { return valmoro::resolve_target(text, platform); },
        [&platform](std::string_view target, const valmoro::StepReport& report) {
          valmoro::DeletionPlatform told = platform;
          told.report_step = report;
          return valmoro::delete_target(std::string(target), told);
        },
        valmoro::is_admin, valmoro::native_restart_deletion(), valmoro::native_holder_close());
    root.main_loop();
  } catch (const std::exception& e) {
    // Without this the user would see nothing at all happen; a failed request to run with
    // rights shows here too.
    valmoro::report_startup_failure(e.what());
    return 1;
  }
  return 0;
}
