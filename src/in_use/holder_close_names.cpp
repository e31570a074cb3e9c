// Which program names are the system's own, and how two names compare.
#include "in_use/holder_close_names.h"

#include <array>

#include "base/ascii_case.h"

namespace valmoro {

bool is_system_program(std::string_view image) {
  // explorer's windows include the desktop and the taskbar; the others keep Windows running.
  static constexpr std::array<std::string_view, 9> kSystem = {
      "explorer", "csrss", "wininit", "winlogon", "services", "lsass", "smss", "svchost", "dwm"};
  if (image.size() >= 4 && equal_ignoring_ascii_case(image.substr(image.size() - 4), ".exe")) {
    image.remove_suffix(4);
  }
  for (std::string_view name : kSystem) {
    if (equal_ignoring_ascii_case(image, name)) return true;
  }
  return false;
}

bool same_program(std::string_view a, std::string_view b) {
  return equal_ignoring_ascii_case(a, b);
}

}  // namespace valmoro
