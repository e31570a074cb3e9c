#pragma once
// Win32 only: the program file a process runs.

#include <windows.h>

#include <cstddef>
#include <string>

#include "base/wide_text_win.h"
#include "base/win32_text.h"

namespace valmoro {

// Where the program file of a process opened with at least PROCESS_QUERY_LIMITED_INFORMATION
// lies, as the process gives it; empty when Windows cannot say.
inline std::wstring process_image_path(HANDLE process) {
  return text_of_win32(
      [process](wchar_t* buffer, std::size_t size) -> std::size_t {
        DWORD length = static_cast<DWORD>(size);
        if (QueryFullProcessImageNameW(process, 0, buffer, &length)) return length;
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? size : 0;
      },
      MAX_PATH);
}

// The program's file name, e.g. "notepad.exe"; empty when Windows cannot say.
inline std::string process_image_name(HANDLE process) {
  const std::wstring path = process_image_path(process);
  return from_wide(path.substr(path.find_last_of(L"\\/") + 1));
}

}  // namespace valmoro
