// Reads the message boxes on the Wine desktop: prints one line per visible box, its title, a
// tab and its message text, in UTF-8, and exits 0; exits 3 when there is none.
//   message_box_probe <title> yes|no
// answers the visible box of that title as its button would, whichever window has the
// keyboard; exits 3 when there is no such box.
//   message_box_probe --windows
// prints every visible top-level window, its class, a tab and its title, and exits 0: what a
// wait that found no box saw of the desktop.
// Any other status (Wine's own, when the probe did not run) is no answer at all, so a test
// never takes a probe that failed for an empty desktop.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "base/wide_text_win.h"

namespace {

std::wstring text_of(HWND window) {
  wchar_t buffer[4096];
  const int n = GetWindowTextW(window, buffer, 4096);
  return std::wstring(buffer, n > 0 ? n : 0);
}

BOOL CALLBACK collect_static(HWND child, LPARAM into) {
  wchar_t klass[64];
  if (GetClassNameW(child, klass, 64) > 0 && std::wstring(klass) == L"Static") {
    const std::wstring text = text_of(child);
    if (!text.empty()) *reinterpret_cast<std::wstring*>(into) += text;
  }
  return TRUE;
}

BOOL CALLBACK print_box(HWND window, LPARAM found) {
  wchar_t klass[64];
  // #32770 is the dialog class that MessageBox uses.
  if (!IsWindowVisible(window) || GetClassNameW(window, klass, 64) == 0 ||
      std::wstring(klass) != L"#32770") {
    return TRUE;
  }
  std::wstring message;
  EnumChildWindows(window, collect_static, reinterpret_cast<LPARAM>(&message));
  std::string line = valmoro::from_wide(text_of(window)) + "\t" + valmoro::from_wide(message);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::printf("%s\n", line.c_str());
  *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

struct Answer {
  std::wstring title;
  WORD button;
  bool found = false;
};

BOOL CALLBACK answer_box(HWND window, LPARAM into) {
  auto& answer = *reinterpret_cast<Answer*>(into);
  wchar_t klass[64];
  if (!IsWindowVisible(window) || GetClassNameW(window, klass, 64) == 0 ||
      std::wstring(klass) != L"#32770" || text_of(window) != answer.title) {
    return TRUE;
  }
  // What the button itself sends its dialog when clicked.
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, answer.button)));
  answer.found = true;
  return FALSE;
}

BOOL CALLBACK print_window(HWND window, LPARAM) {
  wchar_t klass[64];
  if (!IsWindowVisible(window) || GetClassNameW(window, klass, 64) == 0) return TRUE;
  std::printf("%s\t%s\n", valmoro::from_wide(klass).c_str(),
              valmoro::from_wide(text_of(window)).c_str());
  return TRUE;
}

constexpr int kNoBox = 3;

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv != nullptr && argc == 3) {
    const std::wstring choice = argv[2];
    if (choice != L"yes" && choice != L"no") return 2;
    Answer answer{argv[1], static_cast<WORD>(choice == L"yes" ? IDYES : IDNO)};
    EnumWindows(answer_box, reinterpret_cast<LPARAM>(&answer));
    return answer.found ? 0 : kNoBox;
  }
  if (argv != nullptr && argc == 2 && std::wstring(argv[1]) == L"--windows") {
    EnumWindows(print_window, 0);
    return 0;
  }
  bool found = false;
  EnumWindows(print_box, reinterpret_cast<LPARAM>(&found));
  return found ? 0 : kNoBox;
}
