#pragma once
// Windows only: the system folder, the one place the tools, the guard rails and the last resort
// for a current folder all take it from.

#include <windows.h>

#include <cstddef>
#include <string>

#include "base/win32_text.h"

namespace valmoro {

// The system folder (GetSystemDirectoryW), without a trailing backslash; empty where the system
// will not say.
inline std::wstring system_folder() {
  return text_of_win32(
      [](wchar_t* buffer, std::size_t size) {
        return GetSystemDirectoryW(buffer, static_cast<UINT>(size));
      },
      MAX_PATH);
}

}  // namespace valmoro
