#include "deletion/force_delete.h"
#include "deletion/own_removal.h"
#include "in_use/holder_lookup.h"
#include "paths/case_blind_names.h"
#include "paths/file_identity.h"
#include "paths/file_queries.h"
#include "paths/link_walk.h"
#include "tools/tool_folder.h"
#include "tools/tool_runner.h"

namespace valmoro {

DeletionPlatform native_platform() {
  DeletionPlatform platform;
  platform.run_tool = run_tool;
  platform.exists = path_exists;
  platform.identity = [](const std::string& path) {
    return file_identity(path, LinkHandling::kLinkItself);
  };
  platform.names_like = names_like;
  platform.is_dir = path_is_dir;
  platform.is_link = path_is_link;
  platform.remove_links_inside = remove_links_inside;
  platform.make_tool_folder = make_tool_folder;
  platform.remove_tool_folder = remove_tool_folder;
  platform.own_removal = [](const std::string& path) { return own_removal(path); };
  platform.syntax = native_path_syntax();
  platform.find_holders = find_holders;
  return platform;
}

}  // namespace valmoro
