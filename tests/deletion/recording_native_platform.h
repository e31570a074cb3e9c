#pragma once
// The platform's own queries (exists, links, identities, system folders) with every step that
// would change anything replaced by a recorder, for tests that must never delete.

#include <string>
#include <utility>
#include <vector>

#include "deletion/deletion_platform.h"

namespace valmoro::test {

struct RecordingNativePlatform {
  // The tools' folder it pretends to make: one that does not exist.
  explicit RecordingNativePlatform(std::string tool_folder)
      : tool_folder_(std::move(tool_folder)) {}

  std::vector<std::string> acted;

  DeletionPlatform platform() {
    DeletionPlatform p = native_platform();
    p.run_tool = [this](const ToolCommand& command, const std::string&, const OutputChunk&) {
      acted.push_back("run " + command.program);
      return ToolResult{1, "", "recorded only"};
    };
    p.make_tool_folder = [this]() -> ToolFolder {
      acted.push_back("make");
      return {tool_folder_, ""};
    };
    p.remove_tool_folder = [](const std::string&) {};
    p.prepare_tree_for_tools = [this](const std::string&, TreeForTools*) {
      acted.push_back("walk");
      return false;
    };
    p.remove_name_with_others = [this](const std::string&) {
      acted.push_back("remove name");
      return OtherNames::kNone;
    };
    p.own_removal = [this](const std::string&) {
      acted.push_back("own removal");
      return OwnRemovalResult{};
    };
    p.set_current_folder = [this](const std::string& folder) {
      acted.push_back("cd " + folder);
      return true;
    };
    p.find_holders = {};
    return p;
  }

 private:
  std::string tool_folder_;
};

}  // namespace valmoro::test
