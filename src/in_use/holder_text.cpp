#include "in_use/holder_text.h"

#include <algorithm>
#include <cstddef>

namespace valmoro {

namespace {
// The result area is five lines high; a longer list would only be scrolled past.
constexpr std::size_t kShownHolders = 10;

std::string program_line(const Holder& holder) {
  return holder.image + "（进程 " + std::to_string(holder.pid) +
         (holder.own       ? "，Valmoro 本身）"
          : holder.console ? "，命令行程序）"
                           : "）");
}

// A process that runs services is named by them: its program is often svchost.exe, which says
// nothing.
std::vector<std::string> lines_of(const std::vector<Holder>& holders) {
  std::vector<std::string> lines;
  for (const Holder& holder : holders) {
    if (holder.services.empty()) lines.push_back(program_line(holder));
    for (const Service& service : holder.services) lines.push_back(service_line(service));
  }
  return lines;
}

// The lines under `heading`, at most ten, then how many there are.
std::string block(const char* heading, const std::vector<std::string>& lines) {
  std::string text = heading;
  for (std::size_t i = 0; i < lines.size() && i < kShownHolders; ++i) text += "\n" + lines[i];
  if (lines.size() > kShownHolders) text += "\n……共 " + std::to_string(lines.size()) + " 个程序";
  return text;
}

}  // namespace

std::string service_line(const Service& service) {
  return "服务「" + service.display_name + "」（" + service.name + "，进程 " +
         std::to_string(service.pid) + "）";
}

std::string service_restart_line(const Service& service, const std::string& error) {
  if (error.empty()) return "已重新启动服务「" + service.display_name + "」";
  return "无法重新启动服务「" + service.display_name + "」: " + error;
}

std::string holder_lines(const std::vector<Holder>& holders) {
  if (holders.empty()) return {};
  std::string text = block("正在使用它的程序:", lines_of(holders));
  // Such a program is never asked to close: its window is the console's, and closing that
  // ends whatever else runs there.
  if (std::any_of(holders.begin(), holders.end(), [](const Holder& h) { return h.console; }))
    text += "\n" + std::string(kConsoleAdvice);
  return text;
}

std::string close_question(const std::string& target, const std::vector<Holder>& asked,
                           const std::vector<Service>& stopped) {
  std::string text = "现在无法删除:\n\n" + target + "\n\n";
  if (!asked.empty()) text += holder_lines(asked) + "\n\n";
  if (!stopped.empty()) {
    std::vector<std::string> lines;
    for (const Service& service : stopped) lines.push_back(service_line(service));
    text += block("将停止并在删除后重新启动的服务:", lines) + "\n\n";
  }
  if (stopped.empty())
    return text + "是否让这些程序关闭，然后再删除？关闭前它们可以保存未保存的内容。";
  if (asked.empty()) return text + "是否停止这些服务，然后再删除？删除后它们会重新启动。";
  return text +
         "是否让这些程序关闭、停止这些服务，然后再删除？关闭前程序可以保存未保存的内容，"
         "服务会在删除后重新启动。";
}

std::string restart_question(const std::string& target, const std::vector<Holder>& holders) {
  // The result area shows five lines, so a list of holders below the causes is out of sight;
  // the question is where the user reads who holds the target.
  std::string text = "现在无法删除:\n\n" + target + "\n\n";
  if (!holders.empty()) text += holder_lines(holders) + "\n\n";
  return text + "是否在下次重启电脑时删除它？";
}

}  // namespace valmoro
