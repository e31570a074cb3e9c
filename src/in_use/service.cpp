#include "in_use/service.h"

#include <array>

#include "base/ascii_case.h"

namespace valmoro {

bool is_essential_service(std::string_view name) {
  static constexpr std::array<std::string_view, 23> kEssential = {
      // RPC and COM, which nearly every other service and program calls through.
      "RpcSs", "DcomLaunch", "RpcEptMapper",
      // Sessions, logons and the security accounts.
      "LSM", "SamSs", "ProfSvc", "gpsvc",
      // The event log, devices and power.
      "EventLog", "PlugPlay", "Power",
      // The firewall's filtering and Defender.
      "BFE", "MpsSvc", "WinDefend", "WdNisSvc",
      // Installing Windows' own components, and Windows Update with what it downloads through.
      "TrustedInstaller", "wuauserv", "UsoSvc", "WaaSMedicSvc", "BITS", "DoSvc",
      // WMI, the task scheduler and the broker of background tasks, which Windows itself runs
      // through.
      "Winmgmt", "Schedule", "BrokerInfrastructure"};
  for (std::string_view essential : kEssential) {
    if (equal_ignoring_ascii_case(name, essential)) return true;
  }
  return false;
}

bool may_stop_service(const Service& service) {
  return service.accepts_stop && !service.running_dependents && !is_essential_service(service.name);
}

}  // namespace valmoro
