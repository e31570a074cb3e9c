#pragma once

#include <string>
#include <vector>

#include "in_use/holder.h"
#include "in_use/service.h"

namespace valmoro {

// What a console program's user is asked to do instead of being asked to close it.
inline constexpr const char* kConsoleAdvice =
    "命令行程序不会被要求关闭: 请在它的窗口中用 cd 离开此处，或在那里结束它。";

// "正在使用它的程序:" and one line per process ("notepad.exe（进程 1234）", Valmoro's own as
// "valmoro.exe（进程 1234，Valmoro 本身）", a console program as
// "python.exe（进程 1234，命令行程序）"; a process that runs services has a line per service,
// service_line), at most ten, then "……共 N 个程序" when there are more,
// then, where a console program is among them, kConsoleAdvice. Empty when there are none. Both
// the failure message and the question about deleting at the next restart show these lines.
std::string holder_lines(const std::vector<Holder>& holders);

// "服务「Print Spooler」（Spooler，进程 1234）".
std::string service_line(const Service& service);

// What the outcome says of a service stopped for the deletion once it was started again:
// "已重新启动服务「Print Spooler」", or, with the system's message `error`,
// "无法重新启动服务「Print Spooler」: <error>".
std::string service_restart_line(const Service& service, const std::string& error);

// The question whether the programs `asked` may be asked to close and the services `stopped`
// stopped, and started again after the deletion: "现在无法删除:", the target as the user
// confirmed it, their lines, and what yes does, each part separated by a blank line.
std::string close_question(const std::string& target, const std::vector<Holder>& asked,
                           const std::vector<Service>& stopped = {});

// The question whether a target that survived every attempt may be deleted at the next restart:
// "现在无法删除:", the target as the user confirmed it, the lines of its holders where any were
// found (holder_lines), and "是否在下次重启电脑时删除它？", each part separated by a blank line.
std::string restart_question(const std::string& target, const std::vector<Holder>& holders);

}  // namespace valmoro
