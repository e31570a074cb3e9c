#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "base/owned_handle_posix.h"
#include "deletion/own_removal.h"
#include "paths/folder_names_posix.h"
#include "paths/parent_folder_posix.h"
#include "paths/path_form.h"

namespace valmoro {
namespace {

// An open folder of the walk. The target's parent is no part of the target: its permissions
// are never changed.
struct Folder {
  int fd;
  dev_t device;
  bool inside;
  bool is_targets_parent() const { return !inside; }
};

// O_NOFOLLOW: a link that stands where a folder was listed is not followed, only removed.
Descriptor open_folder(int parent, const std::string& name) {
  return Descriptor(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Gives the owner every permission on the open folder, as clearing read-only does on Windows;
// false when nothing changed, so that trying again is pointless.
bool allow_owner(const Folder& folder) {
  struct stat st;
  if (!folder.inside || ::fstat(folder.fd, &st) != 0 || (st.st_mode & S_IRWXU) == S_IRWXU)
    return false;
  return ::fchmod(folder.fd, (st.st_mode & 07777) | S_IRWXU) == 0;
}

// The same for the folder `name` in it, which refuses to be opened. AT_SYMLINK_NOFOLLOW: a
// link that took its place is left as it is.
bool allow_owner_of(int parent, const std::string& name) {
  struct stat st;
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
      (st.st_mode & S_IRWXU) == S_IRWXU)
    return false;
  return ::fchmodat(parent, name.c_str(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0;
}

class Removal {
 public:
  explicit Removal(const AfterListing& after_listing) : after_listing_(after_listing) {}

  // Removes the entry `name` of `parent`, shown as `path`, and for a folder everything in it
  // first.
  void remove_entry(const Folder& parent, const std::string& name, const std::string& path) {
    Descriptor folder = open_folder(parent.fd, name);
    int error = errno;
    if (!folder.valid() && error == EACCES) {
      const bool searchable = allow_owner(parent);
      const bool listable = allow_owner_of(parent.fd, name);
      if (searchable || listable) {
        folder = open_folder(parent.fd, name);
        error = errno;
      }
    }
    if (!folder.valid()) {
      // No folder stands there (a file, a link): the name itself goes, and nothing it leads to.
      if (error == ENOTDIR || error == ELOOP) error = remove_name(parent, name, 0);
      if (error != 0) {
        stayed(error, path);
      } else if (parent.is_targets_parent() && still_named(parent, name)) {
        marked(path);
      }
      return;
    }
    struct stat st;
    if (::fstat(folder.get(), &st) != 0) {
      stayed(errno, path);
      return;
    }
    // Another file system mounted here is not the target's: it is not entered, and its
    // folder stays (rmdir answers that it is busy).
    const Folder inside{folder.get(), st.st_dev, true};
    const bool entered = st.st_dev == parent.device;
    const std::size_t stayed_before = stayed_count_;
    std::vector<std::string> listed;
    if (entered) empty_folder(inside, path, listed);
    error = remove_name(parent, name, AT_REMOVEDIR);
    // Entries made inside meanwhile get one more pass, and only they; not where one of its own
    // stayed, which would stay again.
    if (entered && (error == ENOTEMPTY || error == EEXIST) && stayed_count_ == stayed_before &&
        empty_what_is_new(inside, path, listed))
      error = remove_name(parent, name, AT_REMOVEDIR);
    if (error != 0) {
      stayed(error, path);
    } else if (parent.is_targets_parent() && still_named(parent, name)) {
      marked(path);
    }
  }

  OwnRemovalResult result() && {
    result_.gone = result_.stayed.empty();
    result_.marked = marked_first_ && !other_cause_;
    return std::move(result_);
  }

  // The first entry that stays is the one reported; the rest of the tree is still removed.
  // A folder that is not empty is no cause of its own where entries stayed inside it.
  void stayed(int error, const std::string& path) {
    ++stayed_count_;
    if (error != ENOTEMPTY && error != EEXIST) other_cause_ = true;
    report(std::system_category().message(error), path);
  }

  // An entry whose deletion was accepted while its name stayed.
  void marked(const std::string& path) {
    ++stayed_count_;
    if (result_.stayed.empty()) marked_first_ = true;
    report(kMarkedForDeletion, path);
  }

 private:
  void report(const std::string& message, const std::string& path) {
    if (!result_.stayed.empty()) return;
    result_.message = message;
    result_.stayed = path;
  }

  // Removes every entry of the open folder, listed into `names`.
  void empty_folder(const Folder& folder, const std::string& path,
                    std::vector<std::string>& names) {
    if (!list_names(folder.fd, names)) {
      stayed(errno, path);
      return;
    }
    if (after_listing_) after_listing_(path);
    for (const std::string& name : names)
      remove_entry(folder, name, child_path(path, name, PathSyntax::kPosix));
  }

  // The one more pass: a name of the first listing is still there though its deletion was
  // accepted, and only a new one is removed. True where there was a new one.
  bool empty_what_is_new(const Folder& folder, const std::string& path,
                         std::vector<std::string>& listed) {
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> names;
    if (!list_names(folder.fd, names)) {
      stayed(errno, path);
      return false;
    }
    bool any_new = false;
    for (const std::string& name : names) {
      const std::string inner = child_path(path, name, PathSyntax::kPosix);
      if (std::binary_search(listed.begin(), listed.end(), name)) {
        marked(inner);
      } else {
        any_new = true;
        remove_entry(folder, name, inner);
      }
    }
    return any_new;
  }

  static bool still_named(const Folder& parent, const std::string& name) {
    struct stat st;
    return ::fstatat(parent.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  }

  // Removes the name from `parent`; 0, or the error. unlinkat never follows a link: whatever
  // stands at the name now is what goes, and a link that took the folder's place goes as a
  // link.
  static int remove_name(const Folder& parent, const std::string& name, int flags) {
    if (::unlinkat(parent.fd, name.c_str(), flags) == 0) return 0;
    int error = errno;
    if (flags == AT_REMOVEDIR && error == ENOTDIR) return remove_name(parent, name, 0);
    if ((error == EACCES || error == EPERM) && allow_owner(parent)) {
      if (::unlinkat(parent.fd, name.c_str(), flags) == 0) return 0;
      error = errno;
    }
    return error;
  }

  const AfterListing& after_listing_;
  OwnRemovalResult result_;
  // Every entry that stayed, the first of them reported.
  std::size_t stayed_count_ = 0;
  bool marked_first_ = false;
  // Something stayed for a cause other than a folder not empty.
  bool other_cause_ = false;
};

}  // namespace

OwnRemovalResult own_removal(const std::string& path, const AfterListing& after_listing) {
  Removal removal(after_listing);
  const ParentFolder parent = open_parent_folder(path);
  struct stat st;
  if (!parent.folder.valid() || ::fstat(parent.folder.get(), &st) != 0) {
    removal.stayed(parent.error != 0 ? parent.error : errno, path);
    return std::move(removal).result();
  }
  removal.remove_entry({parent.folder.get(), st.st_dev, false}, parent.name,
                       without_trailing_separators(path, PathSyntax::kPosix));
  return std::move(removal).result();
}

}  // namespace valmoro
