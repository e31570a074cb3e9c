#include "screen_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace valmoro::test {

namespace {
Display* as_display(void* display) { return static_cast<Display*>(display); }
}  // namespace

ScreenPixels::ScreenPixels() : display_(XOpenDisplay(nullptr)) {}

ScreenPixels::~ScreenPixels() {
  if (display_ != nullptr) XCloseDisplay(as_display(display_));
}

std::vector<unsigned long> ScreenPixels::capture(int x, int y, int width, int height) {
  Display* display = as_display(display_);
  XSync(display, False);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) pixels.push_back(XGetPixel(image, col, row));
  XDestroyImage(image);
  return pixels;
}

void ScreenPixels::cover(int x, int y, int width, int height) {
  Display* display = as_display(display_);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xff00ff;  // a colour the window does not use
  const Window cover =
      XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  XDestroyWindow(display, cover);
  XSync(display, False);
}

}  // namespace valmoro::test
