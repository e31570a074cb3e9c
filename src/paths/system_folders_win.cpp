#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "base/system_folder_win.h"
#include "base/wide_text_win.h"
#include "base/win32_text.h"
#include "paths/named_folders_win.h"
#include "paths/path_form.h"
#include "paths/system_folders.h"

namespace valmoro {
namespace {

// A folder that a kernel32 call names, or an empty text.
template <class Get>
std::wstring folder_from(Get get) {
  return text_of_win32(
      [get](wchar_t* buffer, std::size_t size) { return get(buffer, static_cast<UINT>(size)); },
      MAX_PATH);
}

// A folder inside one the system names, or an empty text where it names none.
std::wstring inside(const std::wstring& folder, const char* name) {
  return folder.empty() ? L"" : to_wide(child_path(from_wide(folder), name, PathSyntax::kWindows));
}

}  // namespace

std::vector<std::string> system_folders() {
  const std::wstring windows = folder_from(GetWindowsDirectoryW);
  const std::wstring system = system_folder();
  return present_folders({
      windows,
      inside(windows, "WinSxS"),
      system,
      // Not on 32-bit Windows, where the call fails.
      folder_from(GetSystemWow64DirectoryW),
      known_folder(FOLDERID_ProgramFiles),
      known_folder(FOLDERID_ProgramFilesX86),
      known_folder(FOLDERID_ProgramData),
      known_folder(FOLDERID_UserProfiles),
      // The packaged apps' live store, where the system keeps it: a WindowsApps left on another
      // drive after Windows moved away from it stays a target.
      machine_registry_text(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Appx", L"PackageRoot"),
      inside(windows, "SystemApps"),
      inside(system, "DriverStore"),
  });
}

}  // namespace valmoro
