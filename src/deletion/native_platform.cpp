#include "deletion/file_queries.h"
#include "deletion/force_delete.h"
#include "deletion/holder_lookup.h"
#include "deletion/tool_runner.h"

namespace valmoro {

DeletionPlatform native_platform() {
  return {run_tool, path_exists, path_is_dir, path_is_link, native_path_syntax(), find_holders};
}

}  // namespace valmoro
