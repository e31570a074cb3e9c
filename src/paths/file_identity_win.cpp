#include <windows.h>

#include <cstring>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "paths/file_identity.h"

namespace valmoro {
namespace {

HANDLE open_for_identity(const std::wstring& path, LinkHandling links, DWORD access) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;  // folders open too
  if (links == LinkHandling::kLinkItself) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

std::optional<FileIdentity> identity_of(HANDLE file) {
  FileIdentity identity;
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id) != 0) {
    identity.volume = id.VolumeSerialNumber;
    static_assert(sizeof id.FileId == sizeof identity.file);
    std::memcpy(identity.file.data(), &id.FileId, sizeof id.FileId);
    return identity;
  }
  // Before Windows 8, and on file systems without 128-bit IDs: the 64-bit index, which
  // FILE_ID_INFO holds in its low half where both exist.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) == 0) return std::nullopt;
  identity.volume = info.dwVolumeSerialNumber;
  const std::uint64_t index =
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  std::memcpy(identity.file.data(), &index, sizeof index);
  return identity;
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::string& path, LinkHandling links) {
  if (path.empty()) return std::nullopt;
  const std::wstring wide = to_wide(path);
  Win32Handle file(open_for_identity(wide, links, FILE_READ_ATTRIBUTES));
  // A DACL that denies even reading attributes still lets the file be opened for nothing.
  if (!file.valid() && GetLastError() == ERROR_ACCESS_DENIED)
    file.reset(open_for_identity(wide, links, 0));
  if (!file.valid()) return std::nullopt;
  return identity_of(file.get());
}

}  // namespace valmoro
