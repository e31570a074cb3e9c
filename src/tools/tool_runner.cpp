/*
 * Builds the environment entries for a child process and the ToolResult of a run, started or not.
 */
#include "tools/tool_runner_parts.h"

#include <utility>

namespace valmoro {

std::vector<std::string> merge_environment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& extra, SameName same_name) {
  std::vector<std::string> env;
  env.reserve(inherited.size() + extra.size());
  for (const std::string& entry : inherited) {
    bool replaced = false;
    for (const auto& [name, value] : extra) {
      // The '=' must stand right after the name, so PATH does not replace PATHEXT=x; the size test
      // keeps that index in range.
      replaced = replaced || (entry.size() > name.size() && entry[name.size()] == '=' &&
                              same_name(std::string_view(entry).substr(0, name.size()), name));
    }
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

ToolResult not_started(const std::string& program, const std::string& reason) {
  return {127, "", "无法启动 " + program + ": " + reason};
}

ToolResult finished_run(int exit_code, StreamText out, StreamText err) {
  ToolResult result{exit_code, std::move(out.text), std::move(err.text)};
  // A cut standard error already ends with the mark from take_text, so it is added only when
  // standard output alone was cut.
  if (out.cut && !err.cut) {
    if (!result.err.empty() && result.err.back() != '\n') result.err += '\n';
    result.err += kOutputCutMark;
  }
  return result;
}

}  // namespace valmoro
