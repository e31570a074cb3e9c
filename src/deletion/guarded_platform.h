#pragma once
// The platform as one deletion asks it. A call that throws is a bug, not an answer: it answers
// as a call that failed without a reason would, so the deletion goes on as it would then, and
// what it threw is kept as an internal error that the outcome shows.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "deletion/deletion_platform.h"

namespace valmoro {

class GuardedPlatform {
 public:
  explicit GuardedPlatform(const DeletionPlatform& platform) : platform_(platform) {}
  GuardedPlatform(const GuardedPlatform&) = delete;
  GuardedPlatform& operator=(const GuardedPlatform&) = delete;

  // Each "内部错误: …" line once, in the order first caught.
  const std::vector<std::string>& internal_errors() const { return internal_errors_; }

  PathSyntax syntax() const { return platform_.syntax; }
  // Which of the optional parts the platform has (deletion_platform.h says what each one's absence
  // means).
  bool has_identities() const { return static_cast<bool>(platform_.identity); }
  bool has_own_removal() const { return static_cast<bool>(platform_.own_removal); }
  bool pauses() const { return static_cast<bool>(platform_.pause); }
  bool looks_for_holders() const { return static_cast<bool>(platform_.find_holders); }
  bool tells_steps() const { return static_cast<bool>(platform_.report_step); }
  bool moves_current_folder() const {
    return platform_.current_folder && platform_.set_current_folder;
  }

  // The calls: an absent optional part answers as deletion_platform.h says, one that throws as a
  // failure without a reason.
  ToolResult run_tool(const ToolCommand& command, const std::string& folder,
                      const OutputChunk& on_output = {});
  ToolFolder make_tool_folder();
  void remove_tool_folder(const std::string& path);
  bool exists(const std::string& path);
  std::vector<std::string> names_like(const std::string& folder, const std::string& name);
  bool is_dir(const std::string& path);
  bool is_link(const std::string& path);
  bool link_acts_on_destination(const std::string& path);
  bool prepare_tree_for_tools(const std::string& folder, TreeForTools& found);
  OtherNames remove_name_with_others(const std::string& path);
  // Nothing where the platform has no own removal.
  std::optional<OwnRemovalResult> own_removal(const std::string& path);
  void pause(std::chrono::milliseconds time);
  std::vector<std::string> system_folders();
  std::vector<std::string> profile_folders();
  std::vector<std::string> known_user_folders();
  std::optional<FileIdentity> identity(const std::string& path, LinkHandling links);
  std::vector<Holder> find_holders(const std::string& target, bool is_dir);
  void report_step(DeletionStep step, std::size_t done = 0, std::size_t total = 0);
  std::string current_folder();
  bool set_current_folder(const std::string& folder);
  std::string last_resort_folder();
  std::optional<UnseenDrive> unseen_drive(const std::string& path);

 private:
  // `call()`'s answer, or `failed` where it throws.
  template <class Call, class Answer>
  Answer guarded(const Call& call, Answer failed);

  const DeletionPlatform& platform_;
  std::vector<std::string> internal_errors_;
};

}  // namespace valmoro
