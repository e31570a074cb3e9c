#pragma once

#include <string>
#include <vector>

#include "in_use/holder.h"

namespace valmoro {

// "正在使用它的程序:" and one line per process ("notepad.exe（进程 1234）", Valmoro's own as
// "valmoro.exe（进程 1234，Valmoro 本身）"), at most ten, then
// "……共 N 个程序" when there are more. Empty when there are none. Both the failure message and
// the question about deleting at the next restart show these lines.
std::string holder_lines(const std::vector<Holder>& holders);

// The question whether the programs `asked` may be asked to close: "现在无法删除:", the target
// as the user confirmed it, their lines, and what yes does, each part separated by a blank line.
std::string close_question(const std::string& target, const std::vector<Holder>& asked);

}  // namespace valmoro
