// Windows: holders are asked through their windows, as the task list asks a program to close.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/process_image_win.h"
#include "in_use/holder_close.h"
#include "in_use/holder_close_names.h"

namespace valmoro {
namespace {

// A window shown in the task list: visible, unowned (a dialog belongs to its owner, which
// closes it) and not a tool window. WM_CLOSE goes to these only, so that a "save changes?"
// box the program already shows is never answered for the user.
bool is_main_window(HWND window) {
  return IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr &&
         (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0;
}

struct WindowSearch {
  DWORD pid;
  bool main_only;
  std::vector<HWND> found{};
  // What the callback threw, thrown again once EnumWindows has returned.
  std::exception_ptr failure{};
};

BOOL CALLBACK collect_window(HWND window, LPARAM into) {
  auto& search = *reinterpret_cast<WindowSearch*>(into);
  try {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search.pid &&
        (search.main_only ? is_main_window(window) : IsWindowVisible(window))) {
      search.found.push_back(window);
    }
    return TRUE;
  } catch (...) {
    // No exception may cross the system's frames: the search stops and its caller throws it.
    search.failure = std::current_exception();
    return FALSE;
  }
}

// The process's top-level windows on this desktop (EnumWindows sees only the caller's): its main
// windows, or every visible one.
std::vector<HWND> windows_of(DWORD pid, bool main_only) {
  WindowSearch search{pid, main_only};
  EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
  if (search.failure) std::rethrow_exception(search.failure);
  return search.found;
}

// The process, when it is still the one the lookup named; SYNCHRONIZE for the wait.
Win32Handle open_named(const Holder& holder) {
  Win32Handle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, holder.pid));
  if (!process.valid() || !same_program(process_image_name(process.get()), holder.image)) {
    return Win32Handle();
  }
  return process;
}

bool askable(const Holder& holder) {
  if (holder.pid == GetCurrentProcessId() || is_system_program(holder.image)) return false;
  // A console program's window is the console's; a terminal's holds every program in it.
  if (holder.console || is_terminal_program(holder.image)) return false;
  // A service's process is asked as the service, through the service manager.
  if (!holder.services.empty()) return false;
  DWORD session = 0;
  // Session 0 holds the services; a process whose session cannot be read is not asked either.
  if (!ProcessIdToSessionId(holder.pid, &session) || session == 0) return false;
  if (!open_named(holder).valid()) return false;
  return !windows_of(holder.pid, true).empty();
}

// A program's handles close only when it ends, a moment after its last window went: one
// without windows is given this long to end before the wait stops looking at it.
constexpr std::chrono::seconds kEndAfterLastWindow{2};
// Windows come and go without a signal to wait on, so they are counted again this often.
constexpr std::chrono::milliseconds kWindowsAskedAgainEvery{50};

bool ended(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

}  // namespace

std::vector<Holder> askable_holders(const std::vector<Holder>& holders) {
  std::vector<Holder> result;
  std::copy_if(holders.begin(), holders.end(), std::back_inserter(result), askable);
  return result;
}

void ask_holders_to_close(const std::vector<Holder>& holders) {
  for (const Holder& holder : holders) {
    if (holder.pid == GetCurrentProcessId() || !open_named(holder).valid()) continue;
    for (HWND window : windows_of(holder.pid, true)) PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

void wait_for_holders(const std::vector<Holder>& holders, std::chrono::milliseconds bound) {
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    Win32Handle process;
    DWORD pid;
    std::optional<Clock::time_point> windowless_since{};
  };
  const Clock::time_point deadline = Clock::now() + bound;
  std::vector<Waiting> waiting;
  for (const Holder& holder : holders) {
    Win32Handle process = open_named(holder);
    if (process.valid()) waiting.push_back({std::move(process), holder.pid});
  }
  for (;;) {
    const Clock::time_point now = Clock::now();
    std::erase_if(waiting, [now](Waiting& w) {
      if (ended(w.process.get())) return true;
      if (!windows_of(w.pid, false).empty()) {
        w.windowless_since.reset();  // a window came back, e.g. a box asking to save
        return false;
      }
      if (!w.windowless_since) w.windowless_since = now;
      return now - *w.windowless_since >= kEndAfterLastWindow;
    });
    if (waiting.empty() || now >= deadline) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    WaitForSingleObject(waiting.front().process.get(),
                        static_cast<DWORD>(std::min(left, kWindowsAskedAgainEvery).count()));
  }
}

}  // namespace valmoro
