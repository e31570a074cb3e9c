#include "scripted_platform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace valmoro::test {

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

FileIdentity identity_numbered(std::size_t id) {
  FileIdentity identity;
  identity.volume = 1;
  std::memcpy(identity.file.data(), &id, sizeof id);
  return identity;
}

}  // namespace

std::vector<ScriptedPlatform::Entry>& ScriptedPlatform::entries() {
  if (!entries_made_ && case_blind) {
    for (const std::string& name : case_blind->names) entries_.push_back({name, next_id_++});
    entries_made_ = true;
  }
  return entries_;
}

std::vector<ScriptedPlatform::Entry>::iterator ScriptedPlatform::lookup(const std::string& path,
                                                                        bool keep_case) {
  std::vector<Entry>& all = entries();
  const std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos || path.substr(0, cut) != case_blind->path) return all.end();
  const std::string name = path.substr(cut + 1);
  const auto exact =
      std::find_if(all.begin(), all.end(), [&](const Entry& entry) { return entry.name == name; });
  if (exact != all.end() || keep_case) return exact;
  return std::find_if(all.begin(), all.end(),
                      [&](const Entry& entry) { return same_ignoring_case(entry.name, name); });
}

bool ScriptedPlatform::stands(const std::string& path) {
  return case_blind ? lookup(path, false) != entries().end() : present;
}

std::vector<std::string> ScriptedPlatform::entry_names() {
  std::vector<std::string> names;
  for (const Entry& entry : entries()) names.push_back(entry.name);
  return names;
}

DeletionPlatform ScriptedPlatform::platform() {
  DeletionPlatform p;
  p.run_tool = [this](const ToolCommand& command, const std::string& in,
                      const OutputChunk& on_output) {
    const std::size_t index = runs.size();
    runs.push_back(command);
    run_folders.push_back(in);
    events.push_back("run " + command.program);
    if (gone_after_run && *gone_after_run == index) present = false;
    if (made_again_after_run && *made_again_after_run == index) {
      present = true;
      ++generation_;
    }
    if (case_blind && case_blind->removing_runs.count(index) != 0) {
      const auto removed = lookup(case_blind->tools_path, false);
      if (removed != entries().end()) entries().erase(removed);
    }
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
    return stands(path) && gone_above.count(path) == 0;
  };
  p.is_dir = [this](const std::string& path) {
    queried.push_back(path);
    return stands(path) && folder && gone_above.count(path) == 0;
  };
  if (scripts_identities() || knows_identities) {
    p.identity = [this](const std::string& path,
                        LinkHandling links) -> std::optional<FileIdentity> {
      identity_asked.emplace_back(path, links);
      // Once the target has gone, no path leads to it, scripted identities or not.
      if (scripts_identities()) {
        if (!stands(path)) return std::nullopt;
        const auto it = identities.find(path);
        return it == identities.end() ? std::nullopt : std::optional<FileIdentity>(it->second);
      }
      if (!case_blind) {
        if (!present || (identity_withheld && generation_ == 0)) return std::nullopt;
        return identity_numbered(generation_);
      }
      const auto found = lookup(path, false);
      if (found == entries().end()) return std::nullopt;
      return identity_numbered(found->id);
    };
  }
  if (case_blind) {
    p.names_like = [this](const std::string& in, const std::string& name) {
      std::vector<std::string> names;
      if (in != case_blind->path + "\\" && in != case_blind->path + "/") return names;
      for (const Entry& entry : entries())
        if (same_ignoring_case(entry.name, name)) names.push_back(entry.name);
      return names;
    };
  }
  p.prepare_tree_for_tools = [this](const std::string& path, TreeForTools* found) {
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
      if (case_blind && gone_after_own_removal) {
        const auto removed = lookup(path, true);
        if (removed != entries().end()) entries().erase(removed);
      }
      if (throw_from_own_removal) throw std::runtime_error("own removal broke");
      const std::size_t later = removed_itself.size() - 1;
      if (later == 0 || later > later_own_removals.size()) return *own_removal;
      if (later_own_removals[later - 1].gone) present = false;
      return later_own_removals[later - 1];
    };
  }
  p.pause = [this](std::chrono::milliseconds time) {
    pauses.push_back(time);
    events.push_back("pause " + std::to_string(time.count()));
  };
  p.current_folder = [this] { return current_folder; };
  p.set_current_folder = [this](const std::string& path) {
    const bool refused = refused_folders.count(path) != 0;
    events.push_back("cd " + path + (refused ? " refused" : ""));
    if (!refused) current_folder = path;
    return !refused;
  };
  p.last_resort_folder = [this] { return last_resort_folder; };
  if (system_folders) p.system_folders = [this] { return *system_folders; };
  if (profile_folders) p.profile_folders = [this] { return *profile_folders; };
  if (known_user_folders) p.known_user_folders = [this] { return *known_user_folders; };
  p.syntax = syntax;
  return p;
}

}  // namespace valmoro::test
