#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/own_exe_path_win.h"
#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "startup/elevation.h"
#include "startup/relaunch.h"

namespace valmoro {
namespace {

// Looked up at run time: shell32 may lack it, and a missing function counts as no.
bool shell_says_admin() {
  const LoadedModule shell(LoadLibraryW(L"shell32.dll"));
  if (!shell.valid()) return false;
  using IsUserAnAdminFn = BOOL(WINAPI*)();
  const auto check = reinterpret_cast<IsUserAnAdminFn>(
      reinterpret_cast<void*>(GetProcAddress(shell.get(), "IsUserAnAdmin")));
  return check != nullptr && check() != 0;
}

// This process's arguments without the program name, split by Windows' standard rules.
std::vector<std::string> own_arguments() {
  std::vector<std::string> args;
  int count = 0;
  const LocalMemory memory(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!memory.valid()) return args;
  const auto* words = static_cast<wchar_t* const*>(memory.get());
  for (int i = 1; i < count; ++i) args.push_back(from_wide(words[i]));
  return args;
}

void request_relaunch() {
  const std::wstring exe = own_exe_path();
  if (exe.empty()) return;
  const std::wstring params = to_wide(relaunch_parameters(relaunch_arguments(own_arguments())));
  // Returns once the prompt is answered; refused or failed, the result is not looked at.
  ShellExecuteW(nullptr, L"runas", exe.c_str(), params.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace

bool is_admin() { return shell_says_admin(); }

void run_as_admin() {
  request_relaunch();
  ExitProcess(0);
}

}  // namespace valmoro
