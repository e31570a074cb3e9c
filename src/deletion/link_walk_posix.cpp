#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "base/owned_handle_posix.h"
#include "deletion/folder_names_posix.h"
#include "deletion/link_walk.h"

namespace valmoro {
namespace {

// Every folder is opened relative to its parent and with O_NOFOLLOW, so a link that takes a
// folder's place while the walk runs is not followed either.
Descriptor open_folder(int parent, const char* name) {
  return Descriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Walks the open folder; false once anything in it could not be listed or removed, but the
// rest of the tree is still walked, so that as few links as possible are left.
bool walk(int folder, std::size_t& entries) {
  std::vector<std::string> names;
  if (!list_names(folder, names)) return false;
  entries += names.size();
  bool complete = true;
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      complete = false;
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      if (::unlinkat(folder, name.c_str(), 0) != 0) {
        complete = false;
      } else {
        --entries;
      }
    } else if (S_ISDIR(st.st_mode)) {
      const Descriptor inner = open_folder(folder, name.c_str());
      complete = inner.valid() && walk(inner.get(), entries) && complete;
    }
  }
  return complete;
}

}  // namespace

bool remove_links_inside(const std::string& folder, std::size_t* entries) {
  std::size_t count = 0;
  const Descriptor root = open_folder(AT_FDCWD, folder.c_str());
  const bool complete = root.valid() && walk(root.get(), count);
  if (entries != nullptr) *entries = count;
  return complete;
}

bool remove_link_itself(const std::string& path, bool /*to_folder*/) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path.c_str()) == 0;
}

}  // namespace valmoro
