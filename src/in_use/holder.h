#pragma once

#include <cstdint>
#include <string>

namespace valmoro {

// A process that holds the target, or something inside a folder target, open.
struct Holder {
  std::string image;  // the program's file name, e.g. "notepad.exe"
  std::uint32_t pid = 0;
  // Valmoro itself: it runs from the target, or has loaded a module from it.
  bool own = false;

  bool operator==(const Holder&) const = default;
};

}  // namespace valmoro
