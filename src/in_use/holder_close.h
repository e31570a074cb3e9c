#pragma once
// Asking the programs that hold a surviving target to close, as Windows' own task list asks:
// WM_CLOSE to their windows, so each may still save its work. Nothing is ever ended by force
// (that loses unsaved work) and no handle of another process is closed (the program may later
// reach, through that value, another object it opened since).

#include <chrono>
#include <functional>
#include <vector>

#include "in_use/holder.h"
#include "in_use/service.h"

namespace valmoro {

// How long the window waits for the asked programs at most.
constexpr std::chrono::seconds kHolderCloseBound{60};

// Those of `holders` that can be asked, in their order: a process with a visible main window
// (unowned, not a tool window) on this desktop, which is not this process, not one of the
// system's own (explorer, csrss, wininit, winlogon, services, lsass, smss, svchost, dwm), no
// console program, no console host or terminal, and not of session 0. The POSIX workbench can
// ask none.
std::vector<Holder> askable_holders(const std::vector<Holder>& holders);

// Posts WM_CLOSE to every visible main window of each; a process that is no longer the one
// named (its pid now another program's) is left alone.
void ask_holders_to_close(const std::vector<Holder>& holders);

// Returns once each of `holders` has ended or shows no visible top-level window, or after
// `bound`. One whose windows have all gone is given a moment to end, since its handles close
// only then. The window runs it on its worker, so it may block.
void wait_for_holders(const std::vector<Holder>& holders, std::chrono::milliseconds bound);

// What the window needs to ask; tests pass their own. Left empty, no one is asked. The wait
// for the programs and the stop of the services end by one `deadline`: the programs close
// while the services stop, so a yes is waited for kHolderCloseBound at the most in all.
struct HolderClose {
  using Deadline = std::chrono::steady_clock::time_point;
  std::function<std::vector<Holder>(const std::vector<Holder>&)> askable{};
  std::function<void(const std::vector<Holder>&)> ask{};
  std::function<void(const std::vector<Holder>&, Deadline)> wait{};
  // Stops services and returns those that stopped; starts one again, empty once it runs, else
  // the system's message (service_control.h). Left empty, no service is asked.
  std::function<std::vector<Service>(const std::vector<Service>&, Deadline)> stop_services{};
  std::function<std::string(const Service&)> start_service{};
};

// This platform's: askable_holders, ask_holders_to_close, wait_for_holders and stop_services
// until the deadline, and start_service.
HolderClose native_holder_close();

}  // namespace valmoro
