#include "paths/tree_walk_posix.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/owned_handle_posix.h"
#include "base/path_syntax.h"
#include "base/utf16.h"
#include "paths/folder_names_posix.h"

namespace valmoro {
namespace {

std::error_code system_error_of(int error) { return {error, std::system_category()}; }

Descriptor open_folder(int parent, const std::string& name) {
  return Descriptor(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// rmdir's answer for a folder that still holds entries: POSIX allows either.
bool not_empty(std::error_code error) {
  return error.category() == std::system_category() &&
         (error.value() == ENOTEMPTY || error.value() == EEXIST);
}

}  // namespace

void TreeWalk::walk_folder(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    fail(system_error_of(errno), path);
    return;
  }
  std::vector<std::string> names;
  contents({fd, st.st_dev}, WalkPlace::top(path), names);
}

std::error_code TreeWalk::walk_entry(int parent, const std::string& name, const std::string& path) {
  struct stat st;
  if (::fstat(parent, &st) != 0) return fail(system_error_of(errno), path);
  return entry({parent, st.st_dev}, name, WalkPlace::top(path));
}

std::error_code TreeWalk::entry(const WalkFolder& parent, const std::string& name,
                                const WalkPlace& place) {
  Descriptor folder = open_folder(parent.fd, name);
  int error = errno;
  if (!folder.valid() && error == EACCES && visitor_.opens_again(parent, name)) {
    folder = open_folder(parent.fd, name);
    error = errno;
  }
  if (!folder.valid()) {
    if (error != ENOTDIR && error != ELOOP) return fail(system_error_of(error), place.path);
    return fail(visitor_.not_folder(parent, name, place), place.path);
  }
  struct stat st;
  if (::fstat(folder.get(), &st) != 0) return fail(system_error_of(errno), place.path);
  const WalkFolder inside{folder.get(), st.st_dev};
  const bool entered = visitor_.enters(parent, st.st_dev);
  const std::size_t failures_before = failures_.count();
  std::vector<std::string> names;
  if (entered) contents(inside, place, names);
  if (failures_.stop()) return std::make_error_code(std::errc::operation_canceled);
  std::error_code done = visitor_.after_folder(parent, name, place);
  // Not where an entry of its own failed, which would fail again.
  if (entered && not_empty(done) && failures_.count() == failures_before &&
      new_names(inside, place, std::move(names)))
    done = visitor_.after_folder(parent, name, place);
  return fail(done, place.path);
}

void TreeWalk::contents(const WalkFolder& folder, const WalkPlace& place,
                        std::vector<std::string>& names) {
  if (!list_names(folder.fd, names)) {
    fail(system_error_of(errno), place.path);
    return;
  }
  if (after_listing_) after_listing_(place.path);
  for (const std::string& name : names) {
    const WalkPlace inner =
        place.child(child_path(place.path, name, PathSyntax::kPosix), utf16_length(name));
    visitor_.listed(name, inner);
    entry(folder, name, inner);
    if (failures_.stop()) return;
  }
}

bool TreeWalk::new_names(const WalkFolder& folder, const WalkPlace& place,
                         std::vector<std::string> first) {
  const FirstListing<std::string> listing(std::move(first));
  std::vector<std::string> names;
  if (!list_names(folder.fd, names)) {
    fail(system_error_of(errno), place.path);
    return false;
  }
  bool any_new = false;
  for (const std::string& name : names) {
    const WalkPlace inner =
        place.child(child_path(place.path, name, PathSyntax::kPosix), utf16_length(name));
    if (listing.holds(name)) {
      failures_.add();
      visitor_.still_listed(inner.path);
    } else {
      any_new = true;
      entry(folder, name, inner);
    }
    if (failures_.stop()) return false;
  }
  return any_new;
}

std::error_code TreeWalk::fail(std::error_code error, const std::string& path) {
  if (error) {
    failures_.add();
    visitor_.failed(error, path);
  }
  return error;
}

}  // namespace valmoro
