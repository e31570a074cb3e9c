#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "paths/named_folders_win.h"
#include "paths/user_folders.h"

namespace valmoro {

std::vector<std::string> profile_folders() {
  const wchar_t* const kProfiles = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
  std::vector<std::wstring> named;
  for (const std::wstring& account : machine_registry_subkeys(kProfiles)) {
    const std::wstring key = std::wstring(kProfiles) + L"\\" + account;
    named.push_back(machine_registry_text(key.c_str(), L"ProfileImagePath"));
  }
  return present_folders(named);
}

std::vector<std::string> known_user_folders() {
  return present_folders({
      known_folder(FOLDERID_Desktop), known_folder(FOLDERID_Documents),
      known_folder(FOLDERID_Downloads), known_folder(FOLDERID_Pictures),
      known_folder(FOLDERID_Music), known_folder(FOLDERID_Videos),
      known_folder(FOLDERID_RoamingAppData), known_folder(FOLDERID_LocalAppData),
      known_folder(FOLDERID_SkyDrive),  // OneDrive
  });
}

}  // namespace valmoro
