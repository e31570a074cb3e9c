#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "xdnd_drag.h"

namespace valmoro::test {

// Removes a test's own temporary folder however the test ends.
struct TempFolder {
  std::filesystem::path path;
  ~TempFolder() { std::filesystem::remove_all(path); }
};

// An App whose drops come from a second X client: the drag source program finds the window
// under a point, as a file manager's drag does, and drops files there through XDND.
class DropTest : public AppTest {
 protected:
  // Builds the App and waits until its window is on the screen.
  void build_shown(AppOptions options);
  // Drops the paths onto the middle of `widget` (for drop_frame: just inside its groove, where
  // its label is not), after checking that the point lies in that widget and no other.
  test::DragReport drop_onto(const std::string& widget, const std::vector<std::string>& paths);
};

}  // namespace valmoro::test
