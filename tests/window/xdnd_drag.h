#pragma once

#include <string>
#include <vector>

namespace valmoro::testing {

// What the drag source saw of the target, line by line ("aware 1", "status 1",
// "served text/uri-list", "finished 0"), and how it ended.
struct DragReport {
  std::vector<std::string> lines;
  int exit_status = -1;
  bool has(const std::string& line) const;
};

// Drags the paths from a second X client (the xdnd_drag_source program) onto the point
// ROOT_X, ROOT_Y of the screen and drops them there, while this process keeps serving Tk's
// events, as it would in its event loop. Gives up after twenty seconds.
DragReport drag_files_onto(int root_x, int root_y, const std::vector<std::string>& paths);

}  // namespace valmoro::testing
