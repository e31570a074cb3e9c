#include <windows.h>

#include <string>

#include "base/system_folder_win.h"
#include "base/wide_text_win.h"
#include "base/win32_text.h"
#include "paths/current_folder.h"

namespace valmoro {

std::string current_folder() {
  return from_wide(text_of_win32(
      [](wchar_t* buffer, std::size_t size) {
        return GetCurrentDirectoryW(static_cast<DWORD>(size), buffer);
      },
      MAX_PATH));
}

bool set_current_folder(const std::string& folder) {
  return SetCurrentDirectoryW(to_wide(folder).c_str()) != 0;
}

std::string last_resort_folder() { return from_wide(system_folder()); }

}  // namespace valmoro
