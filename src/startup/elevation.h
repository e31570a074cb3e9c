#pragma once

namespace valmoro {

// Whether this process runs with administrator rights; any failure of the check means no.
bool is_admin();

// Asks the system to start this program again with administrator rights and this process's
// own arguments, and ends the process with status 0 whether or not the system did; only a bug
// (an exception) leaves it otherwise, to main's report of a failed start.
[[noreturn]] void run_as_admin();

}  // namespace valmoro
