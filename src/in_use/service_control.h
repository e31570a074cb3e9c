#pragma once
// Stopping the services that hold a surviving target, and starting them again after the
// deletion, through the service manager. A service is only ever asked to stop, as `sc stop`
// asks it: never ended by force, and never one that another running service depends on.

#include <chrono>
#include <string>
#include <vector>

#include "in_use/service.h"

namespace valmoro {

// Sends SERVICE_CONTROL_STOP to each of `services` still running in the process the lookup
// named, then waits until each has stopped, or until `bound` has passed. Returns those that
// stopped, in their order: they are to be started again. The POSIX workbench has no services
// and stops none.
std::vector<Service> stop_services(const std::vector<Service>& services,
                                   std::chrono::milliseconds bound);

// Starts `service` again and waits a moment for it to run. Empty when it runs or is still
// starting, else the system's message (UTF-8).
std::string start_service(const Service& service);

}  // namespace valmoro
