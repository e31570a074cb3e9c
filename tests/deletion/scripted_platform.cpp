#include "scripted_platform.h"

#include <stdexcept>

namespace valmoro::test {

DeletionPlatform ScriptedPlatform::platform() {
  DeletionPlatform p;
  p.run_tool = [this](const ToolCommand& command) {
    const std::size_t index = runs.size();
    runs.push_back(command);
    if (gone_after_run && *gone_after_run == index) present = false;
    if (throw_from_runner) throw std::runtime_error("runner broke");
    const auto it = results.find(index);
    return it == results.end() ? ToolResult{} : it->second;
  };
  p.exists = [this](const std::string& path) {
    queried.push_back(path);
    return present;
  };
  p.is_dir = [this](const std::string& path) {
    queried.push_back(path);
    return present && folder;
  };
  p.remove_links_inside = [this](const std::string& path) {
    walked.emplace_back(path, runs.size());
    return walk_complete;
  };
  p.syntax = syntax;
  return p;
}

}  // namespace valmoro::test
