#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace valmoro {

// What one finished tool gave back. Text is UTF-8 with line breaks as '\n'.
struct ToolResult {
  int exit_code = 0;
  std::string out;
  std::string err;
};

// A list of arguments, quoted by Windows' standard rules on the command line.
using ToolArgs = std::vector<std::string>;
// A command text for the command interpreter, appended to the command line unchanged.
struct CommandText {
  std::string text;

  bool operator==(const CommandText&) const = default;
};

// One tool run: the program by bare name (no folder, no extension), what it is given,
// and variables added to that child's environment only.
struct ToolCommand {
  std::string program;
  std::variant<ToolArgs, CommandText> input;
  std::vector<std::pair<std::string, std::string>> extra_env;

  bool operator==(const ToolCommand&) const = default;
};

// A tool's standard output as it arrives, in the pieces read, before decoding: for a count of
// its lines while it runs. Called on the thread that called run_tool.
using OutputChunk = std::function<void(std::string_view bytes)>;

// Runs the tool to its end with both output streams read at once, started in the folder
// `folder` (absolute: the deletion's own, tool_folder.h; never this process's current
// folder), with the inherited environment and standard input. On Windows the tool comes by
// full path from the system folder, never from the search path (tool_runner_win.h); the POSIX
// stand-in looks it up on PATH, where the tests put their fakes. A tool that cannot be started
// (`folder` missing included) is reported as a failed run (non-zero exit, a short reason on
// `err`), never thrown. Where `on_output` is given, it sees every piece of standard output as
// it is read.
ToolResult run_tool(const ToolCommand& command, const std::string& folder,
                    const OutputChunk& on_output = {});

}  // namespace valmoro
