/*
 * Scans one folder, not its subfolders, for names matching without regard to ASCII case.
 */
#include <dirent.h>

#include "base/ascii_case.h"
#include "paths/case_blind_names.h"

namespace valmoro {

std::vector<std::string> names_like(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  // A read error ends the loop like the folder's end, keeping the names found.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string listed = entry->d_name;
    if (listed != "." && listed != ".." && equal_ignoring_ascii_case(listed, name))
      names.push_back(listed);
  }
  ::closedir(dir);
  return names;
}

}  // namespace valmoro
