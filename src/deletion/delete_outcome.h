#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace valmoro {

// A process that holds the target, or something inside a folder target, open.
struct Holder {
  std::string image;  // the program's file name, e.g. "notepad.exe"
  std::uint32_t pid = 0;

  bool operator==(const Holder&) const = default;
};

// The result of one forced deletion: success or failure, and the text shown to the user.
struct DeleteOutcome {
  bool ok = false;
  std::string msg;  // UTF-8, lines joined by '\n'
  // Set only when the target existed, passed the guard rails and survived every attempt:
  // the text the queries got (the \\?\ form where the target's own name needed it), so that
  // the window can offer to delete it at the next restart. Empty for every other outcome.
  std::string surviving_target{};
  // Whether that target is a folder to go through; a link is never gone through.
  bool surviving_is_dir = false;
  // The processes found holding the surviving target open, one entry per process.
  std::vector<Holder> holders{};
};

}  // namespace valmoro
