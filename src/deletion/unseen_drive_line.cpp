#include "deletion/unseen_drive_line.h"

#include <algorithm>

namespace valmoro {

namespace {

// The share's root and the rest of the path after "Z:", one backslash between them, every
// separator a backslash as UNC paths are written: a dropped path comes with forward slashes.
std::string unc_form(const std::string& path, std::string remote) {
  while (!remote.empty() && (remote.back() == '\\' || remote.back() == '/')) remote.pop_back();
  std::string rest = path.substr(2);
  std::replace(rest.begin(), rest.end(), '/', '\\');
  if (rest.empty()) return remote;
  if (rest.front() == '\\') return remote + rest;
  return remote + "\\" + rest;
}

}  // namespace

std::string unseen_drive_line(const std::string& path, const UnseenDrive& drive) {
  const std::string letter = std::string(1, drive.letter) + ":";
  if (drive.remote.empty()) {
    return letter +
           " 不是此程序能看到的驱动器。映射的网络驱动器在以管理员身份运行的程序中不可见，请改用 "
           "\\\\服务器\\共享\\… 形式的路径。";
  }
  return letter + " 是映射到 " + drive.remote +
         " 的网络驱动器，以管理员身份运行的程序看不到它。请改用: " + unc_form(path, drive.remote);
}

}  // namespace valmoro
