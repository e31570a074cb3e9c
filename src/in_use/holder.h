#pragma once

#include <cstdint>
#include <string>

namespace valmoro {

// A process that holds the target, or something inside a folder target, open.
struct Holder {
  std::string image;  // the program's file name, e.g. "notepad.exe"
  std::uint32_t pid = 0;

  bool operator==(const Holder&) const = default;
};

}  // namespace valmoro
