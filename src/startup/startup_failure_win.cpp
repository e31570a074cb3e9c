#include <windows.h>

#include "base/program_title.h"
#include "base/wide_text_win.h"
#include "startup/startup_failure.h"

namespace valmoro {

void report_startup_failure(const std::string& reason) {
  // The flags of Tk's own start-up warning (TkpDisplayWarning): no window of ours exists,
  // so the box must come to the front by itself.
  const std::wstring title = to_wide(std::string(kProgramTitle) + " 无法启动");
  MessageBoxW(nullptr, to_wide(reason).c_str(), title.c_str(),
              MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace valmoro
