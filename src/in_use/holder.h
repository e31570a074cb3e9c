#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "in_use/service.h"

namespace valmoro {

// A process that holds the target, or something inside a folder target, open.
struct Holder {
  std::string image;  // the program's file name, e.g. "notepad.exe"
  std::uint32_t pid = 0;
  // Valmoro itself: it runs from the target, or has loaded a module from it.
  bool own = false;
  // A console program (its image's subsystem is WINDOWS_CUI): its window is the console host's
  // or the terminal's, shared with whatever else runs there, so it is never asked to close.
  bool console = false;
  // The services that run in this process; where there are any, they name it.
  std::vector<Service> services{};

  bool operator==(const Holder&) const = default;
};

}  // namespace valmoro
