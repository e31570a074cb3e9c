// Windows: the services of the holders, through the service manager.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cwchar>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "in_use/service_control.h"
#include "in_use/service_control_win.h"

namespace valmoro {
namespace {

using ServiceHandle = OwnedHandle<NullIsEmptyTraits<SC_HANDLE, CloseServiceHandle>>;

ServiceHandle open_manager() {
  return ServiceHandle(
      OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
}

ServiceHandle open_service(SC_HANDLE manager, const std::string& name, DWORD access) {
  return ServiceHandle(OpenServiceW(manager, to_wide(name).c_str(), access));
}

std::optional<SERVICE_STATUS_PROCESS> status_of(SC_HANDLE service) {
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                            sizeof status, &needed))
    return std::nullopt;
  return status;
}

// A running service as the manager listed it.
struct Listed {
  std::wstring name;
  std::wstring display_name;
  DWORD pid;
  DWORD accepted;
};

// Every running Win32 service with its process; empty when the manager will not say.
std::vector<Listed> running_services(SC_HANDLE manager) {
  // Room for a few hundred services at first: the names are stored behind the entries.
  std::vector<BYTE> buffer(256 * 1024);
  std::vector<Listed> found;
  DWORD resume = 0;
  for (;;) {
    DWORD needed = 0;
    DWORD count = 0;
    const BOOL done = EnumServicesStatusExW(
        manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE, buffer.data(),
        static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr);
    if (!done && GetLastError() != ERROR_MORE_DATA) return {};
    // The names lie in `buffer`, which the next call overwrites: copied out at once.
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      found.push_back({entries[i].lpServiceName, entries[i].lpDisplayName,
                       entries[i].ServiceStatusProcess.dwProcessId,
                       entries[i].ServiceStatusProcess.dwControlsAccepted});
    }
    if (done) return found;
    // Not even one more entry fits: room for the next one.
    if (count == 0) buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed));
  }
}

// A value of the service's key in the registry, where the manager keeps its configuration: a
// string, or a list of strings (each ended by a NUL, the list by one more) as one text.
std::wstring registry_value(const std::wstring& name, const wchar_t* value) {
  const std::wstring key = L"SYSTEM\\CurrentControlSet\\Services\\" + name;
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ | RRF_RT_REG_MULTI_SZ,
                   nullptr, nullptr, &bytes) != ERROR_SUCCESS)
    return {};
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ | RRF_RT_REG_MULTI_SZ,
                   nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return {};
  return text;
}

// Whether `names` (a list as registry_value gives it) holds `name`, as the manager compares
// service names: without regard to case.
bool listed_in(const std::wstring& names, const std::wstring& name) {
  for (const wchar_t* each = names.c_str(); *each != L'\0'; each += wcslen(each) + 1) {
    if (CompareStringOrdinal(each, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  }
  return false;
}

// Whether a running service depends on the service `name`, by its name or through its
// load-order group. Asked of the manager, then of each running service's own configuration in
// the registry (DependOnService, DependOnGroup), since Wine's manager tells no dependents; one
// that cannot be asked is taken as one that has such dependents, so that it is never stopped.
bool has_running_dependents(SC_HANDLE manager, const std::wstring& name,
                            const std::vector<Listed>& running) {
  const ServiceHandle service(OpenServiceW(manager, name.c_str(), SERVICE_ENUMERATE_DEPENDENTS));
  if (!service.valid()) return true;
  DWORD needed = 0;
  DWORD count = 0;
  // With no room at all, only a service without running dependents succeeds.
  if (!EnumDependentServicesW(service.get(), SERVICE_ACTIVE, nullptr, 0, &needed, &count) ||
      count != 0)
    return true;
  // One string: up to its first NUL.
  const std::wstring group = registry_value(name, L"Group").c_str();
  return std::any_of(running.begin(), running.end(), [&](const Listed& other) {
    if (other.name == name) return false;
    return listed_in(registry_value(other.name, L"DependOnService"), name) ||
           (!group.empty() && listed_in(registry_value(other.name, L"DependOnGroup"), group));
  });
}

// The service's state once it is no longer `pending`, or as it is at `deadline`.
std::optional<SERVICE_STATUS_PROCESS> wait_while_pending(
    SC_HANDLE service, DWORD pending, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    std::optional<SERVICE_STATUS_PROCESS> status = status_of(service);
    if (!status || status->dwCurrentState != pending ||
        std::chrono::steady_clock::now() >= deadline)
      return status;
    // The manager gives no signal to wait on; a tenth of its hint, as Microsoft's own sample
    // waits, within 100 ms to 1 s.
    const DWORD hint = std::clamp<DWORD>(status->dwWaitHint / 10, 100, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(hint));
  }
}

// How long a service that was started again is watched for failing at once.
constexpr std::chrono::seconds kStartWatch{10};

}  // namespace

void name_services(std::vector<Holder>& holders) {
  const ServiceHandle manager = open_manager();
  if (!manager.valid()) return;
  const std::vector<Listed> running = running_services(manager.get());
  for (const Listed& listed : running) {
    for (Holder& holder : holders) {
      if (holder.pid != listed.pid || listed.pid == 0) continue;
      holder.services.push_back({from_wide(listed.name), from_wide(listed.display_name), listed.pid,
                                 (listed.accepted & SERVICE_ACCEPT_STOP) != 0,
                                 has_running_dependents(manager.get(), listed.name, running)});
    }
  }
}

std::vector<Service> stop_services(const std::vector<Service>& services,
                                   std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const ServiceHandle manager = open_manager();
  if (!manager.valid()) return {};
  struct Stopping {
    Service service;
    ServiceHandle handle;
  };
  std::vector<Stopping> stopping;
  for (const Service& service : services) {
    ServiceHandle handle =
        open_service(manager.get(), service.name, SERVICE_STOP | SERVICE_QUERY_STATUS);
    if (!handle.valid()) continue;
    // Only the service still running where the lookup found it; one that moved or stopped
    // meanwhile is left as it is.
    const std::optional<SERVICE_STATUS_PROCESS> status = status_of(handle.get());
    if (!status || status->dwCurrentState != SERVICE_RUNNING || status->dwProcessId != service.pid)
      continue;
    SERVICE_STATUS ignored{};
    if (ControlService(handle.get(), SERVICE_CONTROL_STOP, &ignored) ||
        GetLastError() == ERROR_SERVICE_CANNOT_ACCEPT_CTRL)
      stopping.push_back({service, std::move(handle)});
  }
  std::vector<Service> stopped;
  for (Stopping& each : stopping) {
    const std::optional<SERVICE_STATUS_PROCESS> status =
        wait_while_pending(each.handle.get(), SERVICE_STOP_PENDING, deadline);
    if (status && status->dwCurrentState == SERVICE_STOPPED) stopped.push_back(each.service);
  }
  return stopped;
}

std::string start_service(const Service& service) {
  const ServiceHandle manager = open_manager();
  if (!manager.valid()) return system_message(GetLastError());
  const ServiceHandle handle =
      open_service(manager.get(), service.name, SERVICE_START | SERVICE_QUERY_STATUS);
  if (!handle.valid()) return system_message(GetLastError());
  if (!StartServiceW(handle.get(), 0, nullptr)) return system_message(GetLastError());
  const std::optional<SERVICE_STATUS_PROCESS> status = wait_while_pending(
      handle.get(), SERVICE_START_PENDING, std::chrono::steady_clock::now() + kStartWatch);
  if (!status) return system_message(GetLastError());
  if (status->dwCurrentState == SERVICE_STOPPED) {
    const DWORD code = status->dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR
                           ? status->dwServiceSpecificExitCode
                           : status->dwWin32ExitCode;
    return system_message(code != 0 ? code : ERROR_SERVICE_NOT_ACTIVE);
  }
  return {};
}

}  // namespace valmoro
