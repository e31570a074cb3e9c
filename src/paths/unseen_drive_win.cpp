#include <windows.h>

#include <string>

#include "base/ascii_case.h"
#include "base/wide_text_win.h"
#include "paths/unseen_drive.h"

namespace valmoro {

namespace {

// Where Explorer and net use keep a drive the user mapped to stay: HKCU\Network\<letter>.
std::string remote_path_of(char letter) {
  const std::wstring key = std::wstring(L"Network\\") + static_cast<wchar_t>(letter);
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"RemotePath", RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return {};
  }
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"RemotePath", RRF_RT_REG_SZ, nullptr,
                   value.data(), &bytes) != ERROR_SUCCESS) {
    return {};
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return from_wide(value);
}

}  // namespace

std::optional<UnseenDrive> unseen_drive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  const char first = ascii_lower(path[0]);
  if (first < 'a' || first > 'z') return std::nullopt;
  const char letter = static_cast<char>(first - 'a' + 'A');
  if (GetLogicalDrives() & (1u << (letter - 'A'))) return std::nullopt;
  return UnseenDrive{letter, remote_path_of(letter)};
}

}  // namespace valmoro
