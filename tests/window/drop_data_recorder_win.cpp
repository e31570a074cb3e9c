// A Windows window that takes drops through tkdnd's OLE drop target (the tkdnd linked in, the
// files type), as the program did before it took the shell's file drop, and writes what each
// drop delivered to a file, so that a test can set tkdnd's own drop data beside what the
// program's path field received:
//
//   drop_data_recorder OUT-FILE
//
// After each drop OUT-FILE holds two lines in UTF-8: the drop data (%D) as tkdnd gave it,
// and clean_dnd_path of it. Exit status 2 when tkdnd cannot be loaded.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "tk/tk_root.h"
#include "window/clean_dnd_path.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: drop_data_recorder OUT-FILE\n");
    return 2;
  }
  const std::string out = argv[1];
  try {
    valmoro::TkRoot root;
    if (Tcl_EvalEx(root.interp(), "package require tkdnd", -1, TCL_EVAL_GLOBAL) != TCL_OK) return 2;
    root.create_command("record_drop", [&out](const std::vector<std::string>& args) {
      const std::string raw = args.empty() ? std::string() : args[0];
      std::ofstream file(out, std::ios::binary | std::ios::trunc);
      file << raw << '\n' << valmoro::clean_dnd_path(raw) << '\n';
    });
    root.call({"wm", "title", ".", "drop data recorder"});
    root.call({"wm", "geometry", ".", "300x200+0+0"});
    root.call({"::tkdnd::drop_target", "register", ".", "DND_Files"});
    root.call({"bind", ".", "<<Drop>>", "record_drop %D"});
    root.main_loop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "drop_data_recorder: %s\n", e.what());
    return 1;
  }
  return 0;
}
