#include <dirent.h>

#include <algorithm>

#include "paths/case_blind_names.h"

namespace valmoro {
namespace {

bool same_ignoring_ascii_case(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::vector<std::string> names_like(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string listed = entry->d_name;
    if (listed != "." && listed != ".." && same_ignoring_ascii_case(listed, name))
      names.push_back(listed);
  }
  ::closedir(dir);
  return names;
}

}  // namespace valmoro
