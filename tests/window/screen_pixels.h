#pragma once

#include <vector>

// The screen's pixels through an X connection of the test's own (DISPLAY), and a plain window
// it lays over an area and takes away again. Xlib stays inside screen_pixels.cpp: its macros
// clash with GoogleTest's names.
namespace valmoro::test {

class ScreenPixels {
 public:
  ScreenPixels();
  ~ScreenPixels();
  ScreenPixels(const ScreenPixels&) = delete;
  ScreenPixels& operator=(const ScreenPixels&) = delete;

  bool open() const { return display_ != nullptr; }
  // The area's pixels, row by row; empty when they cannot be read.
  std::vector<unsigned long> capture(int x, int y, int width, int height);
  // Maps an override-redirect window of one colour over the area, waits, and destroys it.
  void cover(int x, int y, int width, int height);

 private:
  void* display_;
};

}  // namespace valmoro::test
