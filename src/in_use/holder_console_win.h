#pragma once
// Win32 only: which holders the lookup found are console programs, told once the lookup has
// ended, so that the texts name them as what they are and the close step never asks them.

#include <vector>

#include "in_use/holder.h"

namespace valmoro {

// Marks each holder, other than this process and one that runs services, whose program file
// is a console program (image_subsystem.h). A process or file that will not say is taken as no
// console program.
void mark_console_programs(std::vector<Holder>& holders);

}  // namespace valmoro
