/*
 * Ties the restart offer to this platform's scheduler and the file queries.
 */
#include "in_use/restart_deletion.h"

#include "paths/file_identity.h"
#include "paths/file_queries.h"

namespace valmoro {

RestartDeletion native_restart_deletion() {
  return {can_delete_at_restart,
          [](const std::string& target, const std::optional<FileIdentity>& entry) {
            // Another entry now at the same path does not pass for the survivor.
            if (entry) return file_identity(target, LinkHandling::kLinkItself) == entry;
            return path_exists(target) || path_is_link(target);
          },
          schedule_restart_deletion};
}

}  // namespace valmoro
