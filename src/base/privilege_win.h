#pragma once
// One privilege of the process token, enabled for a while.

#include <windows.h>

#include "base/owned_handle_win.h"

namespace valmoro {

// Enables the named privilege (e.g. L"SeDebugPrivilege") for the object's life, where the
// token holds it, and gives it back its previous state afterwards, so that the tools started
// later get the token as it was. Where the token lacks it, nothing changes.
class EnabledPrivilege {
 public:
  explicit EnabledPrivilege(const wchar_t* name) {
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                          token_.out())) {
      return;
    }
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid)) return;
    DWORD size = 0;
    // AdjustTokenPrivileges succeeds without enabling a privilege the token lacks; only
    // ERROR_SUCCESS says it was enabled.
    changed_ = AdjustTokenPrivileges(token_.get(), FALSE, &wanted, sizeof previous_, &previous_,
                                     &size) != 0 &&
               GetLastError() == ERROR_SUCCESS;
  }
  ~EnabledPrivilege() {
    if (changed_) AdjustTokenPrivileges(token_.get(), FALSE, &previous_, 0, nullptr, nullptr);
  }
  EnabledPrivilege(const EnabledPrivilege&) = delete;
  EnabledPrivilege& operator=(const EnabledPrivilege&) = delete;

 private:
  Win32Handle token_;
  TOKEN_PRIVILEGES previous_{};
  bool changed_ = false;
};

}  // namespace valmoro
