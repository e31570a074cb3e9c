// Start-up of the window as the program does it (root window, then App), ending at the first
// idle point instead of serving the user: the window mapped and no event or idle task left.
#include <cstdio>
#include <exception>

#include "window/app.h"
#include "window/tk_root.h"

int main() {
  try {
    valmoro::TkRoot root;
    valmoro::App app(root);
    root.call({"tkwait", "visibility", "."});
    root.call({"update"});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_window_first_idle: %s\n", e.what());
    return 1;
  }
  return 0;
}
