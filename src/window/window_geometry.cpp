#include "window/window_geometry.h"

namespace valmoro {

namespace {

// Integer division rounding towards minus infinity (C++'s / rounds towards zero).
int floor_half(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

}  // namespace

std::string centred_geometry(int screen_width, int screen_height) {
  const int x = floor_half(screen_width - kWindowWidth);
  const int y = floor_half(screen_height - kWindowHeight);
  return std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) + "+" +
         std::to_string(x) + "+" + std::to_string(y);
}

}  // namespace valmoro
