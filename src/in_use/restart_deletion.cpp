#include "in_use/restart_deletion.h"

#include "paths/confirmed_entry.h"
#include "paths/file_identity.h"
#include "paths/file_queries.h"

namespace valmoro {

RestartDeletion native_restart_deletion() {
  return {can_delete_at_restart,
          [](const std::string& target, const std::optional<FileIdentity>& entry) {
            return still_confirmed(
                target, entry,
                {[](const std::string& path) { return path_exists(path) || path_is_link(path); },
                 [](const std::string& path) {
                   return file_identity(path, LinkHandling::kLinkItself);
                 }});
          },
          schedule_restart_deletion};
}

}  // namespace valmoro
