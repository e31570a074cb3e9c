#include "drop_test_support.h"

#include <chrono>
#include <thread>
#include <utility>

namespace valmoro::test {

void DropTest::build_shown(AppOptions options) {
  build(std::move(options));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (tk({"winfo", "viewable", app->entry}) != "1" &&
         std::chrono::steady_clock::now() < deadline) {
    tk({"update"});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(tk({"winfo", "viewable", app->entry}), "1") << "the window never appeared";
}

test::DragReport DropTest::drop_onto(const std::string& widget,
                                     const std::vector<std::string>& paths) {
  tk({"update"});
  auto number = [this](const char* what, const std::string& w) {
    return std::stoi(tk({"winfo", what, w}));
  };
  int x = number("rootx", widget);
  int y = number("rooty", widget);
  if (widget == app->drop_frame) {
    x += 8;
    y += 8;
  } else {
    x += number("width", widget) / 2;
    y += number("height", widget) / 2;
  }
  EXPECT_EQ(tk({"winfo", "containing", x, y}), widget) << "the point misses " << widget;
  return test::drag_files_onto(x, y, paths);
}

}  // namespace valmoro::test
