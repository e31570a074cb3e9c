#pragma once
// Win32 only: what kind of program each holder the lookup found is, told once the lookup has
// ended, so that the texts name it as what it is and the close step asks it the right way.

#include <vector>

#include "in_use/holder.h"

namespace valmoro {

// Marks each holder, other than this process and one that runs services, whose program file
// is a console program (image_subsystem.h). A process or file that will not say is taken as no
// console program.
void mark_console_programs(std::vector<Holder>& holders);

// Gives each holder the services that run in its process (EnumServicesStatusExW with
// SC_ENUM_PROCESS_INFO), each with whether it accepts a stop and whether a running service
// depends on it. Where the service manager will not say, no holder gets any.
void name_services(std::vector<Holder>& holders);

}  // namespace valmoro
