#pragma once
// The Windows runner's own seam: where the tools come from.

#include <string>

#include "tools/tool_runner.h"

namespace valmoro {

// run_tool (started in `current_folder`) with the tools taken from `folder` (absolute, UTF-8)
// and nowhere else:
// <folder>\<program>.exe, and PowerShell as <folder>\WindowsPowerShell\v1.0\powershell.exe,
// as the system folder holds them. run_tool passes the system folder; tests pass their own.
ToolResult run_tool_from(const std::string& folder, const ToolCommand& command,
                         const std::string& current_folder, const OutputChunk& on_output = {});

}  // namespace valmoro
