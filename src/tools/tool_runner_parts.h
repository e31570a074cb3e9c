#pragma once
// The parts of run_tool that both platforms share (tool_runner.cpp); the platform files
// (tool_runner_posix.cpp, tool_runner_win.cpp) only start the tool, read and wait.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/owned_handle.h"
#include "tools/tool_output.h"
#include "tools/tool_runner.h"

namespace valmoro {

// Whether two variable names are the same: exactly on POSIX, without case on Windows.
using SameName = bool (*)(std::string_view a, std::string_view b);

// The inherited environment ("NAME=value" entries) with the command's own variables set: an
// inherited entry of one of their names goes, and they come last, in their order.
std::vector<std::string> merge_environment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& extra, SameName same_name);

// A tool that could not be started, as a failed run.
ToolResult not_started(const std::string& program, const std::string& reason);

// The finished run. A stream cut short for want of memory ends with kOutputCutMark, and
// standard error then carries the mark too, since that is the stream a message quotes.
ToolResult finished_run(int exit_code, StreamText out, StreamText err);

// The two ends of one output pipe: the child writes, we read.
template <class Traits>
struct OutputPipe {
  OwnedHandle<Traits> read;
  OwnedHandle<Traits> write;
};

}  // namespace valmoro
