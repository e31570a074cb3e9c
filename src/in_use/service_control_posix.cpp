// POSIX: the workbench has no service manager; its holders never run services.
#include "in_use/service_control.h"

namespace valmoro {

std::vector<Service> stop_services(const std::vector<Service>&, std::chrono::milliseconds) {
  return {};
}

std::string start_service(const Service&) { return "没有服务管理器"; }

}  // namespace valmoro
