#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "paths/other_names.h"
#include "paths/parent_folder_posix.h"

namespace valmoro {

OtherNames remove_name_with_others(const std::string& path) {
  const ParentFolder parent = open_parent_folder(path);
  const char* name = parent.name.c_str();
  struct stat st;
  if (!parent.folder.valid() ||
      ::fstatat(parent.folder.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode) ||
      S_ISLNK(st.st_mode) || st.st_nlink <= 1)
    return OtherNames::kNone;
  // Removing a name changes nothing of the file but its count of names.
  return ::unlinkat(parent.folder.get(), name, 0) == 0 ? OtherNames::kNameRemoved
                                                       : OtherNames::kNameKept;
}

}  // namespace valmoro
