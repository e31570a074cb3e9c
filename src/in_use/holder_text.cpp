#include "in_use/holder_text.h"

#include <algorithm>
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
    const Holder& holder = holders[i];
    text += "\n" + holder.image + "（进程 " + std::to_string(holder.pid) +
            (holder.own       ? "，Valmoro 本身）"
             : holder.console ? "，命令行程序）"
                              : "）");
  }
  if (holders.size() > kShownHolders) {
    text += "\n……共 " + std::to_string(holders.size()) + " 个程序";
  }
  // Such a program is never asked to close: its window is the console's, and closing that
  // ends whatever else runs there.
  if (std::any_of(holders.begin(), holders.end(), [](const Holder& h) { return h.console; }))
    text += "\n" + std::string(kConsoleAdvice);
  return text;
}

std::string close_question(const std::string& target, const std::vector<Holder>& asked) {
  return "现在无法删除:\n\n" + target + "\n\n" + holder_lines(asked) +
         "\n\n是否让这些程序关闭，然后再删除？关闭前它们可以保存未保存的内容。";
}

}  // namespace valmoro
