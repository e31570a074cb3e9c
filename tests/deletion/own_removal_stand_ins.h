#pragma once
// The platform's own force_delete with Valmoro's own removal, the last attempt, left out or
// standing in for it. Natively, as root, that removal takes whatever the tools left, so a test
// of what the tools answer, or of what follows a target that survives, needs one of these.

#include <string>

#include "deletion/deletion_platform.h"

namespace valmoro::test {

// The tools alone: a failure's last entry is the last tool's.
inline DeletionPlatform tools_only(DeletionPlatform platform = native_platform()) {
  platform.own_removal = {};
  return platform;
}

// The own removal leaves the target and says so, as it does on Windows where a program holds
// the target open without letting others delete it.
inline constexpr const char* kHeldMessage = "另一个程序正在使用此文件，进程无法访问。";
inline DeletionPlatform own_removal_refused(DeletionPlatform platform = native_platform()) {
  platform.own_removal = [](const std::string& path) {
    return OwnRemovalResult{false, kHeldMessage, path};
  };
  return platform;
}

// Its entry in a failure message, for the target at `path`: the message without its full stop.
inline std::string held_entry(const std::string& path) {
  return "[valmoro] 另一个程序正在使用此文件，进程无法访问: " + path;
}

}  // namespace valmoro::test
