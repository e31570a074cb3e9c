#pragma once
// A service that runs in a process holding the target, and which of them may be stopped for
// the deletion: platform-free, so both builds test the rule.

#include <cstdint>
#include <string>
#include <string_view>

namespace valmoro {

struct Service {
  std::string name;          // the service name, e.g. "Spooler"
  std::string display_name;  // e.g. "Print Spooler"
  std::uint32_t pid = 0;     // the process it runs in
  // What the service manager said at the lookup: it takes SERVICE_CONTROL_STOP, and a running
  // service depends on it (or that could not be told).
  bool accepts_stop = false;
  bool running_dependents = false;

  bool operator==(const Service&) const = default;
};

// Whether `name` (in any case) is one of the services that keep Windows itself running, which
// are never stopped.
bool is_essential_service(std::string_view name);

// Whether the user may be asked to stop `service`: it accepts a stop, no running service depends
// on it (stopping it would stop them too, or fail), and it is no essential one.
bool may_stop_service(const Service& service);

}  // namespace valmoro
