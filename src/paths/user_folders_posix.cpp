#include <pwd.h>
#include <sys/stat.h>

#include "paths/user_folders.h"

namespace valmoro {

// The workbench's profiles are its accounts' homes, from the password database rather than
// HOME, as Windows' come from the machine's registry rather than the environment.
std::vector<std::string> profile_folders() {
  std::vector<std::string> folders;
  ::setpwent();
  while (const passwd* account = ::getpwent()) {
    struct stat info {};
    if (account->pw_dir != nullptr && account->pw_dir[0] == '/' &&
        ::stat(account->pw_dir, &info) == 0 && S_ISDIR(info.st_mode))
      folders.emplace_back(account->pw_dir);
  }
  ::endpwent();
  return folders;
}

std::vector<std::string> known_user_folders() { return {}; }

}  // namespace valmoro
