#pragma once
// Platform-free, so both builds test it: the names that decide who may be asked to close.

#include <string_view>

namespace valmoro {

// Whether a program file name (with or without ".exe", in any case) is one of the system's own
// processes, which are never asked to close: explorer, csrss, wininit, winlogon, services,
// lsass, smss, svchost, dwm.
bool is_system_program(std::string_view image);

// Whether a program file name (with or without ".exe", in any case) is a console host or a
// terminal: conhost, OpenConsole, WindowsTerminal, wt and the terminals of others. Its window
// holds every program that runs in it, and a close ends them all, so it is never asked.
bool is_terminal_program(std::string_view image);

// Whether two program file names are the same, as Windows compares names (ASCII case ignored).
bool same_program(std::string_view a, std::string_view b);

}  // namespace valmoro
