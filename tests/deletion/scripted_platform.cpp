#include "scripted_platform.h"

#include <stdexcept>

namespace valmoro::test {

DeletionPlatform ScriptedPlatform::platform() {
  DeletionPlatform p;
  p.run_tool = [this](const ToolCommand& command, const std::string& in,
                      const OutputChunk& on_output) {
    const std::size_t index = runs.size();
    runs.push_back(command);
    run_folders.push_back(in);
    events.push_back("run " + command.program);
    if (gone_after_run && *gone_after_run == index) present = false;
    if (throw_from_runner) throw std::runtime_error("runner broke");
    const auto it = results.find(index);
    const ToolResult result = it == results.end() ? ToolResult{} : it->second;
    // Standard output in small pieces, so that lines are split between them.
    constexpr std::size_t kPiece = 7;
    for (std::size_t at = 0; on_output && at < result.out.size(); at += kPiece)
      on_output(std::string_view(result.out).substr(at, kPiece));
    return result;
  };
  p.exists = [this](const std::string& path) {
    queried.push_back(path);
    return present && gone_above.count(path) == 0;
  };
  p.is_dir = [this](const std::string& path) {
    queried.push_back(path);
    return present && folder && gone_above.count(path) == 0;
  };
  p.remove_links_inside = [this](const std::string& path, TreeFindings* found) {
    walked.emplace_back(path, runs.size());
    events.push_back("walk");
    if (found != nullptr) *found = {walk_entries, walk_needs_extended_form, walk_kept_name};
    return walk_complete;
  };
  if (file_names) {
    p.remove_name_with_others = [this](const std::string& path) {
      events.push_back("names " + path);
      if (gone_with_name) present = false;
      return *file_names;
    };
  }
  p.make_tool_folder = [this]() -> ToolFolder {
    events.push_back("make");
    if (folder_error) return {"", *folder_error};
    return {tool_folder, ""};
  };
  p.remove_tool_folder = [this](const std::string& path) { events.push_back("remove " + path); };
  if (own_removal) {
    p.own_removal = [this](const std::string& path) {
      removed_itself.emplace_back(path, runs.size());
      events.push_back("own removal");
      if (gone_after_own_removal) present = false;
      if (throw_from_own_removal) throw std::runtime_error("own removal broke");
      return *own_removal;
    };
  }
  p.current_folder = [this] { return current_folder; };
  p.set_current_folder = [this](const std::string& path) {
    const bool refused = refused_folders.count(path) != 0;
    events.push_back("cd " + path + (refused ? " refused" : ""));
    if (!refused) current_folder = path;
    return !refused;
  };
  p.last_resort_folder = [this] { return last_resort_folder; };
  if (system_folders) {
    p.system_folders = [this] { return *system_folders; };
    p.identity = [this](const std::string& path, LinkHandling links) {
      identity_asked.emplace_back(path, links);
      const auto it = identities.find(path);
      return it == identities.end() ? std::nullopt : std::optional<FileIdentity>(it->second);
    };
  }
  p.syntax = syntax;
  return p;
}

}  // namespace valmoro::test
