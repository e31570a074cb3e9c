#include <chrono>
#include <thread>

#include "deletion/deletion_platform.h"
#include "deletion/own_removal.h"
#include "in_use/holder_lookup.h"
#include "paths/case_blind_names.h"
#include "paths/current_folder.h"
#include "paths/file_identity.h"
#include "paths/file_queries.h"
#include "paths/other_names.h"
#include "paths/system_folders.h"
#include "paths/tree_for_tools.h"
#include "paths/unseen_drive.h"
#include "paths/user_folders.h"
#include "tools/tool_folder.h"
#include "tools/tool_runner.h"

namespace valmoro {

DeletionPlatform native_platform() {
  DeletionPlatform platform;
  platform.run_tool = run_tool;
  platform.exists = path_exists;
  platform.names_like = names_like;
  platform.is_dir = path_is_dir;
  platform.is_link = path_is_link;
  platform.link_acts_on_destination = link_acts_on_destination;
  platform.prepare_tree_for_tools = [](const std::string& folder, TreeForTools* found) {
    return prepare_tree_for_tools(folder, found);
  };
  platform.remove_name_with_others = remove_name_with_others;
  platform.make_tool_folder = make_tool_folder;
  platform.remove_tool_folder = remove_tool_folder;
  platform.own_removal = [](const std::string& path) { return own_removal(path); };
  platform.pause = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
  platform.system_folders = system_folders;
  platform.profile_folders = profile_folders;
  platform.known_user_folders = known_user_folders;
  platform.identity = file_identity;
  platform.syntax = native_path_syntax();
  platform.find_holders = find_holders;
  platform.current_folder = current_folder;
  platform.set_current_folder = set_current_folder;
  platform.last_resort_folder = last_resort_folder;
  platform.unseen_drive = unseen_drive;
  return platform;
}

}  // namespace valmoro
