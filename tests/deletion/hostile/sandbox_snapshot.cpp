#include "sandbox_snapshot.h"

namespace valmoro::test {

std::vector<std::string> differences(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> out;
  for (const auto& [path, what] : before) {
    auto it = after.find(path);
    if (it == after.end()) {
      out.push_back("missing: " + path);
    } else if (it->second != what) {
      out.push_back("changed: " + path);
    }
  }
  for (const auto& [path, what] : after) {
    if (!before.count(path)) out.push_back("new: " + path);
  }
  return out;
}

CurrentFolder::CurrentFolder(const fs::path& dir) : saved_(fs::current_path()) {
  fs::current_path(dir);
}
CurrentFolder::~CurrentFolder() {
  std::error_code ec;
  fs::current_path(saved_, ec);
}

}  // namespace valmoro::test
