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

}  // namespace valmoro::test
