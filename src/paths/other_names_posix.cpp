#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/owned_handle_posix.h"
#include "paths/other_names.h"
#include "paths/path_form.h"

namespace valmoro {

OtherNames remove_name_with_others(const std::string& path) {
  const std::string shown = without_trailing_separators(path, PathSyntax::kPosix);
  const std::size_t slash = shown.find_last_of('/');
  const std::string name = slash == std::string::npos ? shown : shown.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return OtherNames::kNone;
  const std::string parent_path = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : shown.substr(0, slash);
  const Descriptor parent(::open(parent_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (!parent.valid() || ::fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode) || st.st_nlink <= 1)
    return OtherNames::kNone;
  // Removing a name changes nothing of the file but its count of names.
  return ::unlinkat(parent.get(), name.c_str(), 0) == 0 ? OtherNames::kNameRemoved
                                                        : OtherNames::kNameKept;
}

}  // namespace valmoro
