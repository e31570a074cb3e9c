#pragma once
// A Win32 HANDLE that closes itself.

#include <windows.h>

#include "base/owned_handle.h"

namespace valmoro {

// Win32 reports a failed open with nullptr or INVALID_HANDLE_VALUE, depending on the call, so
// neither is ever closed.
struct Win32HandleTraits {
  using Value = HANDLE;
  static HANDLE empty() { return nullptr; }
  static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { CloseHandle(h); }
};
using Win32Handle = OwnedHandle<Win32HandleTraits>;

}  // namespace valmoro
