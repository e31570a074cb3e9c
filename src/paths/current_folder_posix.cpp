#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "paths/current_folder.h"

namespace valmoro {

std::string current_folder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool set_current_folder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

std::string last_resort_folder() { return "/"; }

}  // namespace valmoro
