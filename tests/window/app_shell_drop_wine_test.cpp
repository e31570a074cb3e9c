// The window's drops on Windows come through the shell's file drop: the windows that take them
// let its three messages in before the window is first shown, accept files and hold no OLE
// drop target; a WM_DROPFILES on one of them fills the path field as tkdnd's drop data did.
// The filter itself is recorded (Wine's ChangeWindowMessageFilterEx changes nothing).
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app_fixture.h"
#include "base/wide_text_win.h"
#include "window/shell_drop_win.h"

namespace valmoro::test {
namespace {

struct AllowedMessage {
  HWND window;
  UINT message;
  bool shown;  // its top-level window was on the screen when it was let in
};

bool top_level_shown(HWND window) { return IsWindowVisible(GetAncestor(window, GA_ROOT)); }

std::vector<AllowedMessage> allowed;

bool record_allowed(HWND window, UINT message) {
  allowed.push_back({window, message, top_level_shown(window)});
  return true;
}

// Where RegisterDragDrop leaves its mark: Windows' property, and the one Wine's X11 driver
// looks for.
bool holds_ole_target(HWND window) {
  return GetPropW(window, L"OleDropTargetInterface") != nullptr ||
         GetPropW(window, L"WineMarshalledDropTarget") != nullptr;
}

bool accepts_files(HWND window) {
  return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

class ShellDropTest : public AppTest {
 protected:
  void SetUp() override {
    allowed.clear();
    const AllowMessage production = set_allow_message(record_allowed);
    build({.drops = true});
    set_allow_message(production);
  }

  HWND window_of(const std::string& widget) {
    return reinterpret_cast<HWND>(std::stoull(tk({"winfo", "id", widget}), nullptr, 16));
  }

  // A WM_DROPFILES as the shell posts it: the names in UTF-16, each ended by a NUL, and one
  // NUL more. The window that takes it frees it.
  void post_drop(HWND window, const std::vector<std::string>& names) {
    std::wstring list;
    for (const std::string& name : names) list += to_wide(name) + L'\0';
    list += L'\0';
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    ASSERT_NE(memory, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    ASSERT_TRUE(PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0));
    serve_events_for(200);
  }
};

TEST_F(ShellDropTest, TheWindowsThatTakeDropsLetTheShellsMessagesInBeforeTheyAreShown) {
  serve_events_for(300);
  for (const std::string& widget : {app->drop_frame, app->drop_label, app->entry}) {
    SCOPED_TRACE(widget);
    const HWND window = window_of(widget);
    std::vector<UINT> messages;
    for (const AllowedMessage& a : allowed) {
      if (a.window != window) continue;
      messages.push_back(a.message);
      EXPECT_FALSE(a.shown) << "message " << a.message << " was let in after the window showed";
    }
    EXPECT_EQ(messages, (std::vector<UINT>{WM_DROPFILES, WM_COPYDATA, kWmCopyGlobalData}));
    // Shown now: what was measured above can tell.
    EXPECT_TRUE(top_level_shown(window));
    EXPECT_TRUE(accepts_files(window));
    EXPECT_FALSE(holds_ole_target(window));
  }
  EXPECT_EQ(allowed.size(), 9u);
}

// A drop elsewhere climbs to the first window up that accepts files: there must be none.
TEST_F(ShellDropTest, NoOtherWindowAcceptsFilesOrHoldsAnOleTarget) {
  const std::string wrapper = tk({"wm", "frame", "."});
  std::vector<HWND> others = {reinterpret_cast<HWND>(std::stoull(wrapper, nullptr, 16))};
  for (const char* widget : {".", ".heading", ".subtitle", ".frame", ".frame.caption",
                             ".frame.file_button", ".frame.folder_button", ".btn_delete",
                             ".result_frame", ".result_frame.result_text", ".status"}) {
    others.push_back(window_of(widget));
  }
  for (HWND window : others) {
    SCOPED_TRACE(window);
    EXPECT_FALSE(accepts_files(window));
    EXPECT_FALSE(holds_ole_target(window));
  }
}

TEST_F(ShellDropTest, EachDropGivesTheFieldItsFirstNameWholeOnEachWindowThatTakesDrops) {
  struct Case {
    std::vector<std::string> names;
    std::string field;
  };
  const Case cases[] = {
      {{"T:\\work\\a.txt"}, "T:/work/a.txt"},
      {{"T:\\work\\first.txt", "T:\\work\\second.txt"}, "T:/work/first.txt"},
      {{"T:\\work\\a b {c} 中文.txt", "T:\\other"}, "T:/work/a b {c} 中文.txt"},
      {{"T:\\共享 文件夹\\x}y {z.txt", "T:\\b"}, "T:/共享 文件夹/x}y {z.txt"},
      {{"T:\\work\\emoji 😀 [exec calc] $x.txt"}, "T:/work/emoji 😀 [exec calc] $x.txt"},
      {{"\\\\nas\\共享\\报告.docx"}, "//nas/共享/报告.docx"},
  };
  for (const std::string& widget : {app->drop_frame, app->drop_label, app->entry}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(widget + " " + c.names.front());
      set_field("T:/was/here.txt");
      post_drop(window_of(widget), c.names);
      EXPECT_EQ(field(), c.field);
    }
  }
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(deleted.empty());
}

// Where HAS_DND does not hold, no window takes drops and no filter is opened.
class NoShellDropTest : public AppTest {};

TEST_F(NoShellDropTest, WithoutDropsNoWindowAcceptsFilesAndNoMessageIsLetIn) {
  allowed.clear();
  const AllowMessage production = set_allow_message(record_allowed);
  build();
  set_allow_message(production);
  for (const std::string& widget : {app->drop_frame, app->drop_label, app->entry}) {
    SCOPED_TRACE(widget);
    const auto window =
        reinterpret_cast<HWND>(std::stoull(tk({"winfo", "id", widget}), nullptr, 16));
    EXPECT_FALSE(accepts_files(window));
  }
  EXPECT_TRUE(allowed.empty());
  EXPECT_EQ(tk({app->drop_label, "cget", "-text"}), "把文件/文件夹拖到这里");
}

}  // namespace
}  // namespace valmoro::test
