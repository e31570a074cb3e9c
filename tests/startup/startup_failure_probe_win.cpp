// Fails to start as valmoro.exe does when Tcl/Tk cannot start, for the start-up failure test:
// reports its one argument as the reason, then ends with status 1 once the box is closed.
// (valmoro.exe itself carries Tcl's, Tk's and tkdnd's scripts, so nothing on disk can make
// its start fail any more.)
#include <cstdio>

#include "startup/startup_failure.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_failure_probe REASON\n");
    return 2;
  }
  valmoro::report_startup_failure(argv[1]);
  return 1;
}
