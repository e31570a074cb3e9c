#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "base/win32_text.h"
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

// The text the shell allocates for its caller; only this file asks the shell for one.
using TaskMemory = OwnedHandle<NullIsEmptyTraits<PWSTR, CoTaskMemFree>>;

// A known folder as the shell names it (shell32 and ole32 are delay-loaded from the system
// folder), or an empty text.
std::wstring known_folder(REFKNOWNFOLDERID id) {
  TaskMemory path;
  // The shell may hand back a text even when it fails: it is freed all the same.
  const bool found = SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, path.out()));
  return found && path.valid() ? std::wstring(path.get()) : std::wstring();
}

// Only a folder that is not there leaves the list: one that will not say stays in it.
bool is_missing(const std::wstring& folder) {
  if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::vector<std::string> system_folders() {
  const std::wstring windows = folder_from(GetWindowsDirectoryW);
  std::vector<std::wstring> named = {
      windows,
      windows.empty() ? L""
                      : to_wide(child_path(from_wide(windows), "WinSxS", PathSyntax::kWindows)),
      folder_from(GetSystemDirectoryW),
      // Not on 32-bit Windows, where the call fails.
      folder_from(GetSystemWow64DirectoryW),
      known_folder(FOLDERID_ProgramFiles),
      known_folder(FOLDERID_ProgramFilesX86),
      known_folder(FOLDERID_ProgramData),
      known_folder(FOLDERID_UserProfiles),
  };
  std::vector<std::string> folders;
  for (const std::wstring& folder : named) {
    if (!folder.empty() && !is_missing(folder)) folders.push_back(from_wide(folder));
  }
  return folders;
}

}  // namespace valmoro
