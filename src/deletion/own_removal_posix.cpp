#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "deletion/own_removal.h"
#include "deletion/own_removal_report.h"
#include "paths/parent_folder_posix.h"
#include "paths/path_form.h"
#include "paths/tree_walk_posix.h"

namespace valmoro {
namespace {

// Gives the owner every permission on the open folder, as clearing read-only does on Windows;
// false when nothing changed, so that trying again is pointless.
bool allow_owner(int folder) {
  struct stat st;
  if (::fstat(folder, &st) != 0 || (st.st_mode & S_IRWXU) == S_IRWXU) return false;
  return ::fchmod(folder, (st.st_mode & 07777) | S_IRWXU) == 0;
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

bool still_named(int parent, const std::string& name) {
  struct stat st;
  return ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Removes every entry it is handed, bottom-up, going on after a failure; the first entry that
// stays is the one reported.
class Removal : public TreeVisitor {
 public:
  // The target's parent is no part of the target: its permissions are never changed.
  explicit Removal(int targets_parent) : targets_parent_(targets_parent) {}

  bool opens_again(const WalkFolder& parent, const std::string& name) override {
    const bool searchable = allow_owner_inside(parent.fd);
    const bool listable = allow_owner_of(parent.fd, name);
    return searchable || listable;
  }

  // No folder stands there (a file, a link): the name itself goes, and nothing it leads to.
  std::error_code not_folder(const WalkFolder& parent, const std::string& name,
                             const WalkPlace&) override {
    return remove_name(parent.fd, name, 0);
  }

  // Another file system mounted here is not the target's: it is not entered, and its folder
  // stays (rmdir answers that it is busy).
  bool enters(const WalkFolder& parent, dev_t device) override { return device == parent.device; }

  std::error_code after_folder(const WalkFolder& parent, const std::string& name,
                               const WalkPlace&) override {
    return remove_name(parent.fd, name, AT_REMOVEDIR);
  }

  // An open file does not keep its name here, so nothing stays for being in use.
  void failed(std::error_code error, const std::string& path) override {
    const bool not_empty = error.value() == ENOTEMPTY || error.value() == EEXIST;
    report_.stayed(not_empty ? StayCause::kNotEmpty : StayCause::kOther, error.message(), path);
  }

  void still_listed(const std::string& path) override {
    report_.stayed(StayCause::kMarked, kMarkedForDeletion, path);
  }

  OwnRemovalResult result() && { return std::move(report_).result(); }

 private:
  bool allow_owner_inside(int folder) const {
    return folder != targets_parent_ && allow_owner(folder);
  }

  // Removes the name from `parent`. unlinkat never follows a link: whatever stands at the name
  // now is what goes, and a link that took the folder's place goes as a link.
  std::error_code remove_name(int parent, const std::string& name, int flags) const {
    if (::unlinkat(parent, name.c_str(), flags) == 0) return {};
    int error = errno;
    if (flags == AT_REMOVEDIR && error == ENOTDIR) return remove_name(parent, name, 0);
    if ((error == EACCES || error == EPERM) && allow_owner_inside(parent)) {
      if (::unlinkat(parent, name.c_str(), flags) == 0) return {};
      error = errno;
    }
    return {error, std::system_category()};
  }

  const int targets_parent_;
  OwnRemovalReport report_;
};

}  // namespace

OwnRemovalResult own_removal(const std::string& path, const AfterListing& after_listing) {
  const ParentFolder parent = open_parent_folder(path);
  Removal removal(parent.folder.get());
  if (!parent.folder.valid()) {
    removal.failed({parent.error, std::system_category()}, path);
    return std::move(removal).result();
  }
  TreeWalk walk(removal, WalkErrors::kGoOn, after_listing);
  const std::string shown = without_trailing_separators(path, PathSyntax::kPosix);
  if (!walk.walk_entry(parent.folder.get(), parent.name, shown) &&
      still_named(parent.folder.get(), parent.name))
    removal.still_listed(shown);
  return std::move(removal).result();
}

}  // namespace valmoro
