#pragma once
// Which file a path leads to, as the file system tells it: two paths name the same entry
// exactly when their identities are equal, whatever their text (case, short names, the
// extended form, a link on the way, a second hard link).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace valmoro {

struct FileIdentity {
  // The volume's serial number (Windows) or the device (POSIX).
  std::uint64_t volume = 0;
  // The file's ID on that volume: Windows' 128-bit FILE_ID_INFO, or the 64-bit file index
  // where that is missing; the inode number natively.
  std::array<std::uint8_t, 16> file = {};
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class LinkHandling {
  // A symbolic link or junction at the end of the path is the entry asked about.
  kLinkItself,
  // A link at the end is followed to what it leads to.
  kFollowLinks,
};

// Nothing where the path leads to no entry, or the entry will not say.
std::optional<FileIdentity> file_identity(const std::string& path, LinkHandling links);

}  // namespace valmoro
