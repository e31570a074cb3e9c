#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/own_exe_path_win.h"
#include "base/wide_text_win.h"
#include "startup/elevation.h"
#include "startup/relaunch.h"

namespace valmoro {
namespace {

// Looked up at run time: shell32 may lack it, and a missing function counts as no.
bool shell_says_admin() {
  const HMODULE shell = LoadLibraryW(L"shell32.dll");
  if (shell == nullptr) return false;
  using IsUserAnAdminFn = BOOL(WINAPI*)();
  const auto check = reinterpret_cast<IsUserAnAdminFn>(
      reinterpret_cast<void*>(GetProcAddress(shell, "IsUserAnAdmin")));
  const bool admin = check != nullptr && check() != 0;
  FreeLibrary(shell);
  return admin;
}

// This process's arguments without the program name, split by Windows' standard rules.
std::vector<std::string> own_arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(from_wide(words[i]));
  LocalFree(words);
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
