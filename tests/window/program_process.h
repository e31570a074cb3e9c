#pragma once
// A program run as a process of its own, for the tests that drive the real program from
// outside: starting it, asking its window to close as a window manager does, and its exit.
// Include it after the other headers: Xlib's macros (None, Bool) would break them.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace valmoro::test {

// This process's own environment, as NAME=value entries.
std::vector<std::string> this_environment();

// Starts words[0], looked up on PATH, with words as its arguments and exactly `env` as its
// environment; -1 if it cannot be started.
pid_t start_process(const std::vector<std::string>& words, const std::vector<std::string>& env);

// Waits for the process: its exit status, 128 + the signal that ended it, or -1 if it is not
// ours to wait for (already collected).
int wait_for_exit(pid_t pid);

// The same without waiting: nothing while the process still runs.
std::optional<int> exit_if_ended(pid_t pid);

// Sends WM_DELETE_WINDOW to the window, as a window manager does for its close button.
void ask_window_to_close(Display* display, Window window);

}  // namespace valmoro::test
