#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/owned_handle_posix.h"
#include "base/utf16.h"
#include "paths/folder_names_posix.h"
#include "paths/link_walk.h"
#include "paths/path_form.h"

namespace valmoro {
namespace {

// Every folder is opened relative to its parent and with O_NOFOLLOW, so a link that takes a
// folder's place while the walk runs is not followed either.
Descriptor open_folder(int parent, const char* name) {
  return Descriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// One folder's place in the tree: its path as shown (the folder as given, then the names below
// it), and the length of its plain path in UTF-16 units.
struct Place {
  std::string shown;
  std::size_t plain_units;
};

// Walks the open folder; false once anything in it could not be listed or removed, but the
// rest of the tree is still walked, so that as few links as possible are left. Each name is
// looked at once for what the plain path of a Windows folder would miss, so that the
// workbench decides as the exe does.
bool walk(int folder, const Place& place, TreeFindings& found, const WalkListed& listed) {
  std::vector<std::string> names;
  if (!list_names(folder, names)) return false;
  if (listed) listed(place.shown);
  found.entries += names.size();
  bool complete = true;
  for (const std::string& name : names) {
    const Place inner{child_path(place.shown, name, PathSyntax::kPosix),
                      place.plain_units + 1 + utf16_length(name)};
    found.needs_extended_form =
        found.needs_extended_form || plain_form_misses(name, inner.plain_units);
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      complete = false;
      continue;
    }
    // A link, and the name of a file with others, go as names: unlinkat changes nothing of
    // what they lead to or name.
    const bool shared = !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_nlink > 1;
    if (S_ISLNK(st.st_mode) || shared) {
      if (::unlinkat(folder, name.c_str(), 0) == 0) {
        --found.entries;
      } else {
        if (shared && found.kept_name.empty()) found.kept_name = inner.shown;
        complete = false;
      }
    } else if (S_ISDIR(st.st_mode)) {
      const Descriptor inside = open_folder(folder, name.c_str());
      complete = inside.valid() && walk(inside.get(), inner, found, listed) && complete;
    }
  }
  return complete;
}

}  // namespace

bool remove_links_inside(const std::string& folder, TreeFindings* findings,
                         const WalkListed& listed) {
  const std::string plain = without_trailing_separators(folder, PathSyntax::kPosix);
  TreeFindings found;
  const Descriptor root = open_folder(AT_FDCWD, folder.c_str());
  const bool complete =
      root.valid() && walk(root.get(), {plain, utf16_length(plain)}, found, listed);
  if (findings != nullptr) *findings = found;
  return complete;
}

bool remove_link_itself(const std::string& path, bool /*to_folder*/) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path.c_str()) == 0;
}

}  // namespace valmoro
