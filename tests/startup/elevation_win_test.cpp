// is_admin and run_as_admin on Wine, whose user counts as an administrator and whose
// ShellExecuteW "runas" starts the program at once (Windows would show its elevation prompt).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "confined_folder_win.h"
#include "deletion/wide_text_win.h"
#include "startup/elevation.h"

namespace valmoro {
namespace {

using testing::ConfinedFolder;

TEST(ElevationWin, WinesUserIsAnAdministrator) { EXPECT_TRUE(is_admin()); }

TEST(ElevationWin, RelaunchCarriesTheArgumentsAndTheFirstProcessEndsWithZero) {
  ConfinedFolder folder("relaunch");
  wchar_t self[MAX_PATH * 4];
  const std::wstring own(self, GetModuleFileNameW(nullptr, self, MAX_PATH * 4));
  const std::wstring probe = to_wide(folder.path() + "\\relaunch_probe.exe");
  ASSERT_TRUE(
      CopyFileW((own.substr(0, own.find_last_of(L'\\')) + L"\\valmoro_relaunch_probe.exe").c_str(),
                probe.c_str(), FALSE));

  // Arguments as a user's shortcut might give them: a blank inside one, an empty one.
  std::wstring line = L"relaunch_probe.exe a \"b c\" \"\" 中文";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(probe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             to_wide(folder.path()).c_str(), &startup, &process));
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD exit_code = 1;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(exit_code, 0u);

  // The relaunched process is not waited for by the first one; it reports when it ran.
  const std::string log = folder.path() + "\\relaunched.log";
  for (int i = 0; i < 600 && GetFileAttributesW(to_wide(log).c_str()) == INVALID_FILE_ATTRIBUTES;
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(testing::read_file(log), "a\nb c\n\n中文\n--valmoro-elevated\n");
}

}  // namespace
}  // namespace valmoro
