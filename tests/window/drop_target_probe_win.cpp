// Tells how a drop at a point of the screen would reach a window, as Wine's X11 driver finds
// it (the deepest visible, enabled window there, then up through its parents):
//
//   drop_target_probe X Y
//
// prints one line "own_accepts=A chain_accepts=C ole=O": A is 1 when that window itself has
// WS_EX_ACCEPTFILES (the shell's file drop), C when it or one above it has, O when it or one
// above it holds an OLE drop target (the property RegisterDragDrop sets, as Windows and as
// Wine name it). Exit status 2 when no window is there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

HWND window_at(POINT point) {
  HWND window = WindowFromPoint(point);
  if (window == nullptr) return nullptr;
  window = GetAncestor(window, GA_ROOT);
  POINT inside = point;
  ScreenToClient(window, &inside);
  for (;;) {
    const HWND child = ChildWindowFromPointEx(window, inside, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE);
    if (child == nullptr || child == window) return window;
    MapWindowPoints(window, child, &inside, 1);
    window = child;
  }
}

bool accepts_files(HWND window) {
  return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

bool holds_ole_target(HWND window) {
  return GetPropW(window, L"OleDropTargetInterface") != nullptr ||
         GetPropW(window, L"WineMarshalledDropTarget") != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: drop_target_probe X Y\n");
    return 2;
  }
  const POINT point{std::atoi(argv[1]), std::atoi(argv[2])};
  const HWND found = window_at(point);
  if (found == nullptr) return 2;
  bool chain_accepts = false;
  bool ole = false;
  for (HWND window = found; window != nullptr; window = GetParent(window)) {
    chain_accepts = chain_accepts || accepts_files(window);
    ole = ole || holds_ole_target(window);
  }
  std::printf("own_accepts=%d chain_accepts=%d ole=%d\n", accepts_files(found) ? 1 : 0,
              chain_accepts ? 1 : 0, ole ? 1 : 0);
  return 0;
}
