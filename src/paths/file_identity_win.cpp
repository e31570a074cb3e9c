#include <windows.h>

#include <cstring>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "paths/file_identity.h"
#include "paths/handles_win.h"

namespace valmoro {
namespace {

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
  const AtLink at_link = links == LinkHandling::kLinkItself ? AtLink::kItself : AtLink::kFollowed;
  Win32Handle file;
  // A DACL that denies even reading attributes still lets the file be opened for nothing.
  if (open_path(wide, FILE_READ_ATTRIBUTES, file, at_link) == win32_error(ERROR_ACCESS_DENIED))
    open_path(wide, 0, file, at_link);
  if (!file.valid()) return std::nullopt;
  return identity_of(file.get());
}

}  // namespace valmoro
