#include "deletion/file_queries.h"
#include "deletion/force_delete.h"
#include "deletion/holder_lookup.h"
#include "deletion/link_walk.h"
#include "deletion/own_removal.h"
#include "deletion/tool_runner.h"

namespace valmoro {

DeletionPlatform native_platform() {
  DeletionPlatform platform;
  platform.run_tool = run_tool;
  platform.exists = path_exists;
  platform.is_dir = path_is_dir;
  platform.is_link = path_is_link;
  platform.remove_links_inside = remove_links_inside;
  platform.own_removal = [](const std::string& path) { return own_removal(path); };
  platform.syntax = native_path_syntax();
  platform.find_holders = find_holders;
  return platform;
}

}  // namespace valmoro
