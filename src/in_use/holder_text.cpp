#include "in_use/holder_text.h"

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
    text += "\n" + holders[i].image + "（进程 " + std::to_string(holders[i].pid) +
            (holders[i].own ? "，Valmoro 本身）" : "）");
  }
  if (holders.size() > kShownHolders) {
    text += "\n……共 " + std::to_string(holders.size()) + " 个程序";
  }
  return text;
}

std::string close_question(const std::string& target, const std::vector<Holder>& asked) {
  return "现在无法删除:\n\n" + target + "\n\n" + holder_lines(asked) +
         "\n\n是否让这些程序关闭，然后再删除？关闭前它们可以保存未保存的内容。";
}

}  // namespace valmoro
