#pragma once
// POSIX only: the names in an open folder.

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace valmoro {

// The names in the open folder but "." and "..", from the start (a copy of the descriptor
// shares its offset, so one listed before would read as empty) and to the end before anything
// in it is removed; the folder's descriptor stays open and its own. False when it cannot be
// listed.
inline bool list_names(int folder, std::vector<std::string>& names) {
  const int copy = ::dup(folder);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return false;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return true;
}

}  // namespace valmoro
