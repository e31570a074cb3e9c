#include <sys/stat.h>

#include "paths/system_folders.h"

namespace valmoro {

// The workbench's own list, so that the sequence meets the guard rail as on Windows.
std::vector<std::string> system_folders() {
  std::vector<std::string> folders;
  for (const char* folder : {"/", "/usr", "/etc", "/bin", "/lib", "/home"}) {
    struct stat info {};
    if (::stat(folder, &info) == 0) folders.emplace_back(folder);
  }
  return folders;
}

}  // namespace valmoro
