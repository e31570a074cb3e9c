#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deletion/deletion_step.h"
#include "deletion/own_removal.h"
#include "in_use/holder.h"
#include "paths/file_identity.h"
#include "paths/other_names.h"
#include "paths/path_form.h"
#include "paths/tree_for_tools.h"
#include "paths/unseen_drive.h"
#include "tools/tool_folder.h"
#include "tools/tool_runner.h"

namespace valmoro {

// Everything a deletion needs from outside; tests pass their own.
struct DeletionPlatform {
  // Runs a tool in the folder given second; the third argument, where given, sees standard
  // output as it arrives (run_tool).
  std::function<ToolResult(const ToolCommand&, const std::string& folder, const OutputChunk&)>
      run_tool;
  // The empty folder every tool of one deletion starts in: made before the walk and the first
  // tool, removed when the deletion ends (tool_folder.h). Where it cannot be made (or this is
  // left empty), nothing is touched and no tool runs.
  std::function<ToolFolder()> make_tool_folder;
  std::function<void(const std::string&)> remove_tool_folder;
  std::function<bool(const std::string&)> exists;
  // The names of a folder (given with its trailing separator) that match a name ignoring
  // case, as the folder lists them (case_blind_names.h). Left empty, the target's name is
  // taken as typed.
  std::function<std::vector<std::string>(const std::string& folder, const std::string& name)>
      names_like{};
  std::function<bool(const std::string&)> is_dir;
  // Left empty, nothing counts as a link.
  std::function<bool(const std::string&)> is_link;
  // Whether a link's handle acts on what it leads to, not on the link (file_queries.h): no tool
  // is given such a target. Left empty, none does.
  std::function<bool(const std::string&)> link_acts_on_destination{};
  // Before a folder target's preparation: removes every link inside the folder as a link, and
  // the name of every file there with other names, and answers whether every folder was listed
  // and all of them removed, with what it found put where the second argument points
  // (tree_for_tools.h). Left empty (or false), the preparation
  // stays on the folder itself. Where something inside needs it, the tools get the folder in
  // its extended form.
  std::function<bool(const std::string&, TreeForTools*)> prepare_tree_for_tools;
  // Before a file target's preparation: where the file has other names, removes this one and
  // changes nothing of the file (other_names.h). Left empty, no file counts as having others.
  std::function<OtherNames(const std::string&)> remove_name_with_others{};
  // The last attempt, once every delete command has failed: Valmoro removes what is left
  // itself (own_removal). Left empty, nothing is removed but by the tools.
  std::function<OwnRemovalResult(const std::string&)> own_removal{};
  // Waits this long. Where the own removal failed only on entries in use, it is tried again
  // after each of kInUsePauses (in_use_wait.h); where the first entry that stayed is marked for
  // deletion (OwnRemovalResult::marked), that name is given a few seconds to go, and then the
  // own removal runs once more. Left empty, nothing is waited for.
  std::function<void(std::chrono::milliseconds)> pause{};
  // The system's own folders (system_folders.h): neither one of them nor a folder holding one
  // is a target. Left empty, no folder is the system's.
  std::function<std::vector<std::string>()> system_folders{};
  // The users' own folders (user_folders.h): every listed profile and the current user's known
  // folders, refused as the system's are. Left empty, no folder is a user's.
  std::function<std::vector<std::string>()> profile_folders{};
  std::function<std::vector<std::string>()> known_user_folders{};
  // Which entry a path leads to (file_identity.h); nothing where none does. Left empty, none
  // will say: the target is known by its path alone, there while `exists` says, and only the
  // texts of the system's folders are compared.
  std::function<std::optional<FileIdentity>(const std::string&, LinkHandling)> identity{};
  // How paths read here; the queries and tools of the POSIX stand-ins set their own.
  PathSyntax syntax = PathSyntax::kWindows;
  // The processes holding the target (for a folder, anything inside it) open; asked only
  // after every attempt failed. Left empty, none are looked for.
  std::function<std::vector<Holder>(const std::string& target, bool is_dir)> find_holders{};
  // Told each step as it starts, and how far a recursive takeown or icacls has come; called on
  // the thread that runs the deletion. Left empty, nothing is told.
  StepReport report_step{};
  // Valmoro's own current folder and the way to move it, and where it goes when nothing above
  // the target is left (current_folder.h): before the first step, a current folder in the
  // target leaves it (leave_target.h). Left empty, it stays where it is.
  std::function<std::string()> current_folder{};
  std::function<bool(const std::string&)> set_current_folder{};
  std::function<std::string()> last_resort_folder{};
  // A target that is not found and starts with a drive letter this process has no drive
  // for: that letter and the share the user's profile maps it to (unseen_drive.h). Left
  // empty, every letter is a drive.
  std::function<std::optional<UnseenDrive>(const std::string&)> unseen_drive{};
};

// The platform's own runner and file-system queries.
DeletionPlatform native_platform();

}  // namespace valmoro
