// Which program names are the system's own, and how two names compare.
#include "in_use/holder_close_names.h"

#include <array>
#include <cstddef>

#include "base/ascii_case.h"

namespace valmoro {

namespace {

// Whether `image`, with or without ".exe", is one of `names`, ignoring ASCII case.
template <std::size_t N>
bool one_of(std::string_view image, const std::array<std::string_view, N>& names) {
  if (image.size() >= 4 && equal_ignoring_ascii_case(image.substr(image.size() - 4), ".exe")) {
    image.remove_suffix(4);
  }
  for (std::string_view name : names) {
    if (equal_ignoring_ascii_case(image, name)) return true;
  }
  return false;
}

}  // namespace

bool is_system_program(std::string_view image) {
  // explorer's windows include the desktop and the taskbar; the others keep Windows running.
  static constexpr std::array<std::string_view, 9> kSystem = {
      "explorer", "csrss", "wininit", "winlogon", "services", "lsass", "smss", "svchost", "dwm"};
  return one_of(image, kSystem);
}

bool is_terminal_program(std::string_view image) {
  static constexpr std::array<std::string_view, 16> kTerminals = {
      // Windows' console host, its newer build, and Windows Terminal with its launcher.
      "conhost", "OpenConsole", "WindowsTerminal", "wt",
      // Wine's console window.
      "wineconsole",
      // Others' terminals and console hosts.
      "ConEmu", "ConEmu64", "ConEmuC", "ConEmuC64", "Cmder", "mintty", "alacritty", "wezterm-gui",
      "Hyper", "Tabby", "FluentTerminal.App"};
  return one_of(image, kTerminals);
}

bool same_program(std::string_view a, std::string_view b) {
  return equal_ignoring_ascii_case(a, b);
}

}  // namespace valmoro
