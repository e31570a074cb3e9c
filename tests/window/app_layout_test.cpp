// The window as Tk sees it: geometry, the widget tree in packing order, and the options of
// every row read back from the live widgets.
#include <map>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "window/window_geometry.h"

namespace valmoro::test {
namespace {

// Checks the window by asking Tk for what it really built, not by looking at the code that builds
// it. A table of screen sizes pins down the geometry string by itself. The other tests call
// build() first, then query the live widgets through tk() and root.call(). Expected rows are put
// together from shared option maps and compared with each container's children in packing order,
// so adding, removing or reordering a widget means changing the matching table. The last tests
// check the resulting pixel positions and both states of the status line.
struct GeometryCase {
  int width, height;
  const char* expected;
};

TEST(CentredGeometry, FloorsTheOffsetsAndKeepsTheirSign) {
  // The offset is half the spare space, rounded down: 1280 gives (1280 - 560) / 2 = 360. A width
  // of 501 gives -59 / 2 = -29.5, hence -30, where C++ integer division would give -29. The plus
  // before a negative offset stays, as in "+-30".
  const GeometryCase cases[] = {
      {1280, 1024, "560x420+360+302"}, {1920, 1080, "560x420+680+330"},
      {561, 421, "560x420+0+0"},       {560, 420, "560x420+0+0"},
      {501, 419, "560x420+-30+-1"},    {500, 300, "560x420+-30+-60"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centred_geometry(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

using Options = std::map<std::string, std::string>;

// The class tells themed widgets from classic ones, "TLabel" against "Label". Only the options
// listed in a row are compared.
struct Row {
  const char* klass;
  Options options;  // read back with cget
  Options packing;  // read back with pack info
};

// Holds no -pady, so each row built on it adds its own.
const Options kTop = {{"-side", "top"}, {"-fill", "none"}, {"-expand", "0"}, {"-padx", "0"}};

Options with(Options base, const Options& more) {
  // Entries of `more` win over those of `base`: kTop's -padx 0 becomes 16 once pad is laid over
  // it.
  for (const auto& [key, value] : more) base[key] = value;
  return base;
}

class AppLayoutTest : public AppTest {
 protected:
  // Compares the packed children of `parent`, in packing order, with `rows`.
  void expect_rows(const std::string& parent, const std::vector<Row>& rows) {
    const auto children = root.list(root.call({"pack", "slaves", parent}));
    // A fatal assertion leaves only this helper, before children and rows could be indexed out of
    // step; the calling test goes on.
    ASSERT_EQ(children.size(), rows.size()) << parent;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string& w = children[i];
      EXPECT_EQ(tk({"winfo", "class", w}), rows[i].klass) << w;
      for (const auto& [option, value] : rows[i].options) {
        EXPECT_EQ(tk({w, "cget", option}), value) << w << " " << option;
      }
      const auto info = root.list(root.call({"pack", "info", w}));
      Options packing;
      // pack info answers with a flat list of alternating options and values. A two-sided padding
      // such as "16 2" is a single element of it.
      for (std::size_t k = 0; k + 1 < info.size(); k += 2) packing[info[k]] = info[k + 1];
      for (const auto& [option, value] : rows[i].packing) {
        // An option Tk did not report reads as an empty string here, so it shows up as a mismatch.
        EXPECT_EQ(packing[option], value) << w << " pack " << option;
      }
    }
  }
};

TEST_F(AppLayoutTest, RootWindowIsTitledFixedAndCentred) {
  build();
  EXPECT_EQ(tk({"wm", "title", "."}), "Valmoro v2.0");
  EXPECT_EQ(tk({"wm", "resizable", "."}), "0 0");
  const int sw = std::stoi(tk({"winfo", "screenwidth", "."}));
  const int sh = std::stoi(tk({"winfo", "screenheight", "."}));
  EXPECT_EQ(tk({"wm", "geometry", "."}), centred_geometry(sw, sh));
  EXPECT_EQ(tk({"winfo", "width", "."}), "560");
  EXPECT_EQ(tk({"winfo", "height", "."}), "420");
}

TEST_F(AppLayoutTest, WidgetsArePackedInTableOrderWithTheirOptions) {
  build();
  const Options pad = {{"-padx", "16"}, {"-pady", "6"}};
  expect_rows(".", {
                       {"TLabel",
                        {{"-text", "Valmoro"}, {"-font", "{Microsoft YaHei} 18 bold"}},
                        with(kTop, {{"-pady", "16 2"}})},
                       {"TLabel",
                        {{"-text", "解决「权限不足 / 文件被占用 / 拒绝访问」等问题"},
                         {"-font", "{Microsoft YaHei} 9"},
                         {"-foreground", "gray"}},
                        with(kTop, {{"-pady", "0 8"}})},
                       {"Frame",
                        {{"-relief", "groove"}, {"-borderwidth", "2"}, {"-height", "80"}},
                        with(with(kTop, pad), {{"-fill", "x"}})},
                       {"TFrame", {}, with(with(kTop, pad), {{"-fill", "x"}})},
                       {"TButton", {{"-text", "  强  制  删  除  "}}, with(kTop, {{"-pady", "8"}})},
                       {"TLabelframe",
                        {{"-text", "操作结果"}},
                        with(with(kTop, pad), {{"-fill", "both"}, {"-expand", "1"}})},
                       {"TLabel",
                        {{"-text", "管理员权限: 已获取"},
                         {"-font", "{Microsoft YaHei} 8"},
                         {"-foreground", "green"}},
                        with(kTop, {{"-side", "bottom"}, {"-pady", "0 6"}})},
                   });
  // With propagation off the frame keeps its requested height of 80 instead of shrinking around
  // its label.
  EXPECT_EQ(tk({"pack", "propagate", app->drop_frame}), "0");
  expect_rows(
      app->drop_frame,
      {
          {"Label",
           {{"-text", "把文件/文件夹拖到这里"},
            {"-font", "{Microsoft YaHei} 11"},
            {"-foreground", "#888888"}},
           {{"-side", "top"}, {"-expand", "1"}, {"-fill", "none"}, {"-padx", "0"}, {"-pady", "0"}}},
      });
  const Options left = {{"-side", "left"}, {"-pady", "0"}};
  expect_rows(
      ".frame",
      {
          {"TLabel", {{"-text", "路径:"}}, with(left, {{"-padx", "0 6"}, {"-fill", "none"}})},
          {"TEntry",
           {{"-width", "44"}, {"-textvariable", app->entry_var}},
           with(left, {{"-fill", "x"}, {"-expand", "1"}, {"-padx", "0"}})},
          {"TButton", {{"-text", "选文件"}, {"-width", "8"}}, with(left, {{"-padx", "6 0"}})},
          {"TButton", {{"-text", "选文件夹"}, {"-width", "8"}}, with(left, {{"-padx", "4 0"}})},
      });
  expect_rows(".result_frame",
              {
                  {"Text",
                   {{"-height", "5"},
                    {"-wrap", "word"},
                    {"-font", "{Microsoft YaHei} 9"},
                    {"-state", "disabled"}},
                   {{"-fill", "both"}, {"-expand", "1"}, {"-padx", "8"}, {"-pady", "8"}}},
              });
  EXPECT_EQ(field(), "");
  EXPECT_EQ(result(), "");
}

// What the packing gives on screen: the path row fits the window, the status line keeps its
// place at the bottom and the result frame takes the height between.
TEST_F(AppLayoutTest, PathRowFitsAndStatusLineSitsAtTheBottom) {
  build();
  auto number = [this](const char* what, const std::string& w) {
    return std::stoi(tk({"winfo", what, w}));
  };
  EXPECT_LE(number("x", app->folder_button) + number("width", app->folder_button),
            number("width", ".frame"));
  // The packer squeezes the widgets packed last when space runs out, so a cut-off button could
  // still pass the check above.
  EXPECT_GE(number("width", app->folder_button), number("reqwidth", app->folder_button));
  // The 6 is the lower half of the label's -pady "0 6"; 420 is the window height.
  EXPECT_EQ(number("y", ".status") + number("height", ".status") + 6, 420);
  // Here the 6 is the result frame's own lower padding, as the status line has none above it.
  EXPECT_EQ(number("y", ".result_frame") + number("height", ".result_frame") + 6,
            number("y", ".status"));
}

TEST_F(AppLayoutTest, StatusLineSaysWhetherRightsAreHeld) {
  struct Case {
    bool admin;
    const char* text;
    const char* colour;
  };
  for (const Case& c :
       {Case{true, "管理员权限: 已获取", "green"}, Case{false, "管理员权限: 未获取", "red"}}) {
    build({.admin = c.admin});
    // The status line is the last widget packed into the window, though it sits on the bottom
    // side.
    const std::string status = root.list(root.call({"pack", "slaves", "."})).back();
    EXPECT_EQ(tk({status, "cget", "-text"}), c.text);
    EXPECT_EQ(tk({status, "cget", "-foreground"}), c.colour);
    // The app goes first, then its widgets, so that the next round can create widgets under the
    // same path names; Tk refuses a name still in use.
    app.reset();
    for (const auto& child : root.list(root.call({"winfo", "children", "."})))
      tk({"destroy", child});
  }
}

}  // namespace
}  // namespace valmoro::test
