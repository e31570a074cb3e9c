#include "deletion/guarded_platform.h"

#include <algorithm>
#include <exception>

#include "base/internal_error.h"

namespace valmoro {

template <class Call, class Answer>
Answer GuardedPlatform::guarded(const Call& call, Answer failed) {
  try {
    return call();
  } catch (...) {
    // The edge of every platform call: what was thrown shows in the outcome, once.
    std::string line = internal_error_line(std::current_exception());
    if (std::find(internal_errors_.begin(), internal_errors_.end(), line) == internal_errors_.end())
      internal_errors_.push_back(std::move(line));
    return failed;
  }
}

ToolResult GuardedPlatform::run_tool(const ToolCommand& command, const std::string& folder,
                                     const OutputChunk& on_output) {
  return guarded([&] { return platform_.run_tool(command, folder, on_output); },
                 ToolResult{1, "", ""});
}

ToolFolder GuardedPlatform::make_tool_folder() {
  if (!platform_.make_tool_folder) return {};
  return guarded([&] { return platform_.make_tool_folder(); }, ToolFolder{});
}

void GuardedPlatform::remove_tool_folder(const std::string& path) {
  if (!platform_.remove_tool_folder) return;
  guarded(
      [&] {
        platform_.remove_tool_folder(path);
        return true;
      },
      false);
}

bool GuardedPlatform::exists(const std::string& path) {
  return guarded([&] { return platform_.exists(path); }, false);
}

std::vector<std::string> GuardedPlatform::names_like(const std::string& folder,
                                                     const std::string& name) {
  if (!platform_.names_like) return {};
  return guarded([&] { return platform_.names_like(folder, name); }, std::vector<std::string>{});
}

bool GuardedPlatform::is_dir(const std::string& path) {
  return guarded([&] { return platform_.is_dir(path); }, false);
}

bool GuardedPlatform::is_link(const std::string& path) {
  if (!platform_.is_link) return false;
  return guarded([&] { return platform_.is_link(path); }, false);
}

bool GuardedPlatform::link_acts_on_destination(const std::string& path) {
  if (!platform_.link_acts_on_destination) return false;
  return guarded([&] { return platform_.link_acts_on_destination(path); }, false);
}

bool GuardedPlatform::prepare_tree_for_tools(const std::string& folder, TreeForTools& found) {
  if (!platform_.prepare_tree_for_tools) return false;
  return guarded([&] { return platform_.prepare_tree_for_tools(folder, &found); }, false);
}

OtherNames GuardedPlatform::remove_name_with_others(const std::string& path) {
  if (!platform_.remove_name_with_others) return OtherNames::kNone;
  return guarded([&] { return platform_.remove_name_with_others(path); }, OtherNames::kNone);
}

std::optional<OwnRemovalResult> GuardedPlatform::own_removal(const std::string& path) {
  if (!platform_.own_removal) return std::nullopt;
  return guarded([&] { return std::optional(platform_.own_removal(path)); },
                 std::optional(OwnRemovalResult{}));
}

void GuardedPlatform::pause(std::chrono::milliseconds time) {
  if (!platform_.pause) return;
  guarded(
      [&] {
        platform_.pause(time);
        return true;
      },
      false);
}

std::vector<std::string> GuardedPlatform::system_folders() {
  if (!platform_.system_folders) return {};
  return guarded([&] { return platform_.system_folders(); }, std::vector<std::string>{});
}

std::vector<std::string> GuardedPlatform::profile_folders() {
  if (!platform_.profile_folders) return {};
  return guarded([&] { return platform_.profile_folders(); }, std::vector<std::string>{});
}

std::vector<std::string> GuardedPlatform::known_user_folders() {
  if (!platform_.known_user_folders) return {};
  return guarded([&] { return platform_.known_user_folders(); }, std::vector<std::string>{});
}

std::optional<FileIdentity> GuardedPlatform::identity(const std::string& path, LinkHandling links) {
  if (!platform_.identity) return std::nullopt;
  return guarded([&] { return platform_.identity(path, links); }, std::optional<FileIdentity>{});
}

std::vector<Holder> GuardedPlatform::find_holders(const std::string& target, bool is_dir) {
  if (!platform_.find_holders) return {};
  return guarded([&] { return platform_.find_holders(target, is_dir); }, std::vector<Holder>{});
}

void GuardedPlatform::report_step(DeletionStep step, std::size_t done, std::size_t total) {
  if (!platform_.report_step) return;
  guarded(
      [&] {
        platform_.report_step({step, done, total});
        return true;
      },
      false);
}

std::string GuardedPlatform::current_folder() {
  if (!platform_.current_folder) return {};
  return guarded([&] { return platform_.current_folder(); }, std::string());
}

bool GuardedPlatform::set_current_folder(const std::string& folder) {
  if (!platform_.set_current_folder) return false;
  return guarded([&] { return platform_.set_current_folder(folder); }, false);
}

std::string GuardedPlatform::last_resort_folder() {
  if (!platform_.last_resort_folder) return {};
  return guarded([&] { return platform_.last_resort_folder(); }, std::string());
}

std::optional<UnseenDrive> GuardedPlatform::unseen_drive(const std::string& path) {
  if (!platform_.unseen_drive) return std::nullopt;
  return guarded([&] { return platform_.unseen_drive(path); }, std::optional<UnseenDrive>{});
}

}  // namespace valmoro
