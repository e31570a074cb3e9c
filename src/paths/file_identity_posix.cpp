#include <sys/stat.h>

#include <cstring>

#include "paths/file_identity.h"

namespace valmoro {

std::optional<FileIdentity> file_identity(const std::string& path, LinkHandling links) {
  if (path.empty()) return std::nullopt;
  struct stat info {};
  const int status = links == LinkHandling::kLinkItself ? ::lstat(path.c_str(), &info)
                                                        : ::stat(path.c_str(), &info);
  if (status != 0) return std::nullopt;
  FileIdentity identity;
  identity.volume = static_cast<std::uint64_t>(info.st_dev);
  const auto inode = static_cast<std::uint64_t>(info.st_ino);
  std::memcpy(identity.file.data(), &inode, sizeof inode);
  return identity;
}

}  // namespace valmoro
