// Windows: a holder's program file read for its subsystem.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/process_image_win.h"
#include "in_use/holder_kinds_win.h"
#include "in_use/image_subsystem.h"
#include "paths/handles_win.h"

namespace valmoro {
namespace {

bool runs_console_program(std::uint32_t pid) {
  const Win32Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.valid()) return false;
  const std::wstring image = process_image_path(process.get());
  if (image.empty()) return false;
  // Read only, and shared every way: a running program's file is open in its own process.
  const Win32Handle file(CreateFileW(image.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  std::string start(kImageHeaderBytes, '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), start.data(), static_cast<DWORD>(start.size()), &read, nullptr))
    return false;
  start.resize(read);
  return is_console_image(start);
}

}  // namespace

void mark_console_programs(std::vector<Holder>& holders) {
  for (Holder& holder : holders) {
    if (!holder.own && holder.services.empty()) holder.console = runs_console_program(holder.pid);
  }
}

}  // namespace valmoro
