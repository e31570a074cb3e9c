#pragma once
// Win32 only: the services that run in each holder the lookup found, told once the lookup has
// ended, through the same service manager that stops and starts them (service_control.h).

#include <vector>

#include "in_use/holder.h"

namespace valmoro {

// Gives each holder the services that run in its process (EnumServicesStatusExW with
// SC_ENUM_PROCESS_INFO), each with whether it accepts a stop and whether a running service
// depends on it. Where the service manager will not say, no holder gets any.
void name_services(std::vector<Holder>& holders);

}  // namespace valmoro
