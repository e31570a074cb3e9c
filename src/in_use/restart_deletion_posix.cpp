// The POSIX workbench: nothing there deletes a file at the next start of the machine, so the
// window never offers it.
#include "in_use/restart_deletion.h"

namespace valmoro {

bool can_delete_at_restart() { return false; }

RestartSchedule schedule_restart_deletion(const std::string&, bool) {
  return {false, 0, "此平台不能在重启时删除"};
}

}  // namespace valmoro
