#pragma once

#include <string>
#include <vector>

#include "in_use/holder.h"

namespace valmoro {

// What a console program's user is asked to do instead of being asked to close it.
inline constexpr const char* kConsoleAdvice =
    "命令行程序不会被要求关闭: 请在它的窗口中用 cd 离开此处，或在那里结束它。";

// "正在使用它的程序:" and one line per process ("notepad.exe（进程 1234）", Valmoro's own as
// "valmoro.exe（进程 1234，Valmoro 本身）", a console program as
// "python.exe（进程 1234，命令行程序）"), at most ten, then "……共 N 个程序" when there are more,
// then, where a console program is among them, kConsoleAdvice. Empty when there are none. Both
// the failure message and the question about deleting at the next restart show these lines.
std::string holder_lines(const std::vector<Holder>& holders);

// The question whether the programs `asked` may be asked to close: "现在无法删除:", the target
// as the user confirmed it, their lines, and what yes does, each part separated by a blank line.
std::string close_question(const std::string& target, const std::vector<Holder>& asked);

}  // namespace valmoro
