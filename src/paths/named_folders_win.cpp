#include "paths/named_folders_win.h"

#include <userenv.h>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"

namespace valmoro {
namespace {

// The text the shell allocates for its caller; only this file asks the shell for one.
using TaskMemory = OwnedHandle<NullIsEmptyTraits<PWSTR, CoTaskMemFree>>;

using RegistryKey = OwnedHandle<NullIsEmptyTraits<HKEY, RegCloseKey>>;

// The longest text an expansion of variables gives (ExpandEnvironmentStrings).
constexpr DWORD kLongestExpansion = 32767;

bool is_missing(const std::wstring& folder) {
  if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// With no user's token, only the system's variables are used: a variable of the user's own
// environment (which an elevated process inherits) never steers the list.
std::wstring with_system_variables(const std::wstring& text) {
  std::wstring expanded(kLongestExpansion + 1, L'\0');
  if (ExpandEnvironmentStringsForUserW(nullptr, text.c_str(), expanded.data(),
                                       kLongestExpansion + 1) == 0)
    return {};
  expanded.resize(wcsnlen(expanded.c_str(), expanded.size()));
  return expanded;
}

}  // namespace

std::wstring known_folder(REFKNOWNFOLDERID id) {
  TaskMemory path;
  // The shell may hand back a text even when it fails: it is freed all the same.
  const bool found = SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, path.out()));
  return found && path.valid() ? std::wstring(path.get()) : std::wstring();
}

std::wstring machine_registry_text(const wchar_t* key, const wchar_t* value) {
  constexpr DWORD kTypes = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, kTypes, &type, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      bytes < sizeof(wchar_t))
    return {};
  // One unit more than asked for: the value may change between the two calls.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, kTypes, &type, text.data(), &bytes) !=
      ERROR_SUCCESS)
    return {};
  text.resize(wcsnlen(text.c_str(), text.size()));
  return type == REG_EXPAND_SZ ? with_system_variables(text) : text;
}

std::vector<std::wstring> machine_registry_subkeys(const wchar_t* key) {
  RegistryKey opened;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_ENUMERATE_SUB_KEYS, opened.out()) !=
      ERROR_SUCCESS)
    return {};
  std::vector<std::wstring> names;
  // A key's name holds at most 255 characters.
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(std::size(name));
    const LSTATUS status =
        RegEnumKeyExW(opened.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::string> present_folders(const std::vector<std::wstring>& named) {
  std::vector<std::string> folders;
  for (const std::wstring& folder : named) {
    if (!folder.empty() && !is_missing(folder)) folders.push_back(from_wide(folder));
  }
  return folders;
}

}  // namespace valmoro
