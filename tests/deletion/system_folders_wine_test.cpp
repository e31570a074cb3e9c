// The system's own folders as Wine's system names them, and the guard rail through the real
// Win32 queries: each name of one is refused before anything runs. Nothing here can delete:
// every step that acts is a recorder.
#include "paths/system_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/wide_text_win.h"
#include "paths/path_form.h"
#include "recording_native_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::RecordingNativePlatform;

bool listed(const std::vector<std::string>& folders, const std::string& folder) {
  for (const std::string& f : folders)
    if (same_path_text(f, folder, PathSyntax::kWindows)) return true;
  return false;
}

// A 64-bit prefix has every one of them.
TEST(SystemFoldersWine, TheSystemNamesEachFolder) {
  const std::vector<std::string> folders = system_folders();
  for (const char* folder :
       {"C:\\windows", "C:\\windows\\system32", "C:\\windows\\syswow64", "C:\\windows\\winsxs",
        "C:\\Program Files", "C:\\Program Files (x86)", "C:\\ProgramData", "C:\\users"})
    EXPECT_TRUE(listed(folders, folder)) << folder;
  EXPECT_EQ(folders.size(), 8u);
}

std::string short_name(const std::string& path) {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetShortPathNameW(to_wide(path).c_str(), buffer, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? "" : from_wide(std::wstring(buffer, n));
}

TEST(SystemFoldersWine, EachNameIsRefusedThroughTheRealQueriesAndNothingRuns) {
  std::vector<std::string> typed = {
      "C:\\windows\\system32", "c:\\WINDOWS\\",   "\\\\?\\C:\\Windows",     "C:\\users",
      "c:\\WINDOWS\\WinSxS\\", "C:\\ProgramData", "C:/Program Files (x86)/"};
  const std::string programs = short_name("C:\\Program Files");
  ASSERT_FALSE(programs.empty());
  EXPECT_NE(programs, "C:\\Program Files");  // the test below is of another name
  typed.push_back(programs);
  for (const std::string& path : typed) {
    SCOPED_TRACE(path);
    RecordingNativePlatform recording("T:\\nonexistent-tool-folder");
    const DeleteOutcome outcome = force_delete(path, recording.platform());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, "不能强制删除系统文件夹:\n" + path);
    EXPECT_EQ(recording.acted, std::vector<std::string>{});
  }
  // Inside them: the (recorded) sequence starts.
  for (const char* path : {"C:\\windows\\system32\\kernel32.dll", "C:\\windows\\system32\\drivers",
                           "C:\\windows\\temp"}) {
    SCOPED_TRACE(path);
    RecordingNativePlatform recording("T:\\nonexistent-tool-folder");
    EXPECT_FALSE(force_delete(path, recording.platform()).ok);
    ASSERT_FALSE(recording.acted.empty());
    EXPECT_EQ(recording.acted.front(), "make");
  }
}

}  // namespace
}  // namespace valmoro
