#include "in_use/restart_deletion.h"

#include "paths/file_queries.h"

namespace valmoro {

RestartDeletion native_restart_deletion() {
  return {can_delete_at_restart,
          [](const std::string& target) { return path_exists(target) || path_is_link(target); },
          schedule_restart_deletion};
}

}  // namespace valmoro
