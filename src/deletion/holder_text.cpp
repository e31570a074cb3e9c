#include "deletion/holder_text.h"

#include <cstddef>

namespace valmoro {

namespace {
// The result area is five lines high; a longer list would only be scrolled past.
constexpr std::size_t kShownHolders = 10;
}  // namespace

std::string holder_lines(const std::vector<Holder>& holders) {
  if (holders.empty()) return {};
  std::string text = "正在使用它的程序:";
  for (std::size_t i = 0; i < holders.size() && i < kShownHolders; ++i) {
    text += "\n" + holders[i].image + "（进程 " + std::to_string(holders[i].pid) + "）";
  }
  if (holders.size() > kShownHolders) {
    text += "\n……共 " + std::to_string(holders.size()) + " 个程序";
  }
  return text;
}

}  // namespace valmoro
