#include "window/drop_target.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "tk/tcl_text.h"
#include "window/shell_drop_win.h"

namespace valmoro {

namespace {

bool allow_through_filter(HWND window, UINT message) {
  return ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr) != FALSE;
}

AllowMessage allow_message = allow_through_filter;

// A window that takes drops: its procedure before ours, and where its drops go.
struct DropWindow {
  WNDPROC previous = nullptr;
  Tcl_Interp* interp = nullptr;
  std::string command;
};

// Touched on the Tk thread only, where the windows' procedures run.
std::map<HWND, DropWindow>& drop_windows() {
  static std::map<HWND, DropWindow> windows;
  return windows;
}

// The names as tkdnd's own drop target lists them: in the shell's order, each one element,
// every backslash a forward slash, converted from UTF-16 by Tcl itself.
Tcl_Obj* drop_data(HDROP drop) {
  static_assert(sizeof(Tcl_UniChar) == sizeof(wchar_t), "Tcl holds UTF-16 units");
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    const UINT length = DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size()));
    if (length == 0) continue;
    name.resize(length);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    Tcl_ListObjAppendElement(nullptr, list,
                             Tcl_NewUnicodeObj(reinterpret_cast<const Tcl_UniChar*>(name.data()),
                                               static_cast<int>(name.size())));
  }
  return list;
}

// The drop data goes in as the command's one argument, never as part of a script. An error
// of the command is Tk's to report, as for any binding.
void hand_over(const DropWindow& target, HDROP drop) {
  Tcl_Interp* interp = target.interp;
  if (Tcl_InterpDeleted(interp)) return;
  Tcl_Obj* words[] = {new_tcl_string(target.command), drop_data(drop)};
  for (Tcl_Obj* word : words) Tcl_IncrRefCount(word);
  Tcl_Preserve(interp);
  if (Tcl_EvalObjv(interp, 2, words, TCL_EVAL_GLOBAL) != TCL_OK)
    Tcl_BackgroundException(interp, TCL_ERROR);
  Tcl_Release(interp);
  for (Tcl_Obj* word : words) Tcl_DecrRefCount(word);
}

LRESULT CALLBACK drop_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& windows = drop_windows();
  const auto found = windows.find(window);
  if (found == windows.end()) return DefWindowProcW(window, message, wparam, lparam);
  // A copy: the command may destroy the window, and with it the entry.
  const DropWindow target = found->second;
  if (message == WM_DROPFILES) {
    const auto drop = reinterpret_cast<HDROP>(wparam);
    hand_over(target, drop);
    DragFinish(drop);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(target.previous));
    windows.erase(found);
  }
  return CallWindowProcW(target.previous, window, message, wparam, lparam);
}

}  // namespace

AllowMessage set_allow_message(AllowMessage allow) { return std::exchange(allow_message, allow); }

void take_drops(TkRoot& root, const std::string& widget, const std::string& command) {
  // winfo id makes the widget's window exist and names it as its HWND.
  const auto window =
      reinterpret_cast<HWND>(std::stoull(root.call({"winfo", "id", widget}).str(), nullptr, 16));
  for (UINT message : kShellDropMessages) allow_message(window, message);
  DragAcceptFiles(window, TRUE);
  auto& windows = drop_windows();
  // Taken a second time, the window keeps its procedure. One of the same handle whose
  // procedure is not ours is another window: Tk puts a label's own procedure back before
  // destroying it, so ours never sees that window's end.
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  const auto found = windows.find(window);
  if (found != windows.end() && current == drop_window_proc) {
    found->second.interp = root.interp();
    found->second.command = command;
    return;
  }
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(drop_window_proc)));
  windows[window] = {previous, root.interp(), command};
}

}  // namespace valmoro
