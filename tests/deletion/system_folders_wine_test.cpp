// The system's own folders as Wine's system names them, and the guard rail through the real
// Win32 queries: each name of one is refused before anything runs. Nothing here can delete:
// every step that acts is a recorder.
#include "paths/system_folders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "paths/path_form.h"
#include "paths/user_folders.h"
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

// A 64-bit prefix has every one of them, and none of the stores of the system's apps and
// drivers, which leave the list.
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

std::string user_name() {
  wchar_t buffer[256];
  DWORD size = 256;
  return GetUserNameW(buffer, &size) != 0 ? from_wide(buffer) : "";
}

// Wine lists its one account's profile and names every known folder but OneDrive under it.
TEST(SystemFoldersWine, TheSystemNamesTheUsersFolders) {
  const std::string profile = "C:\\users\\" + user_name();
  ASSERT_NE(profile, "C:\\users\\");
  EXPECT_TRUE(listed(profile_folders(), profile)) << profile;
  const std::vector<std::string> known = known_user_folders();
  for (const char* folder : {"Desktop", "Documents", "Downloads", "Pictures", "Music", "Videos",
                             "AppData\\Roaming", "AppData\\Local"})
    EXPECT_TRUE(listed(known, profile + "\\" + folder)) << folder;
  EXPECT_EQ(known.size(), 8u);
}

DeleteOutcome recorded_deletion(const std::string& path, std::vector<std::string>& acted) {
  RecordingNativePlatform recording("T:\\nonexistent-tool-folder");
  const DeleteOutcome outcome = force_delete(path, recording.platform());
  acted = recording.acted;
  return outcome;
}

TEST(SystemFoldersWine, EachUsersFolderIsRefusedThroughTheRealQueriesAndNothingRuns) {
  const std::string profile = "C:\\users\\" + user_name();
  const std::string profile_text = "不能强制删除用户的配置文件夹:\n";
  const std::string user_text = "不能强制删除用户文件夹:\n";
  const std::pair<std::string, std::string> refused[] = {
      {profile, profile_text},
      {"c:\\USERS\\" + user_name() + "\\", profile_text},
      {"\\\\?\\" + profile, profile_text},
      {profile + "\\Desktop", user_text},
      {profile + "\\documents\\", user_text},
      {"\\\\?\\" + profile + "\\Downloads", user_text},
      {profile + "\\AppData", user_text},  // holds Roaming and Local
      {profile + "\\AppData\\Local", user_text},
      {"C:\\windows\\win.ini:Zone.Identifier", "不能强制删除文件的数据流:\n"},
      {"C:\\windows\\WIN.INI::$DATA", "不能强制删除文件的数据流:\n"},
  };
  for (const auto& [path, text] : refused) {
    SCOPED_TRACE(path);
    std::vector<std::string> acted;
    EXPECT_EQ(recorded_deletion(path, acted).msg, text + path);
    EXPECT_EQ(acted, std::vector<std::string>{});
  }
  // Inside them: the (recorded) sequence starts.
  const std::string file = profile + "\\Documents\\valmoro-user-folders.txt";
  Win32Handle made(CreateFileW(to_wide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(made.valid()) << GetLastError();
  made.reset();
  const std::string folder = profile + "\\AppData\\Local\\valmoro-user-folders";
  // One left by a run that was cut off is used again.
  ASSERT_TRUE(CreateDirectoryW(to_wide(folder).c_str(), nullptr) != 0 ||
              GetLastError() == ERROR_ALREADY_EXISTS);
  for (const std::string& path : {file, folder}) {
    SCOPED_TRACE(path);
    std::vector<std::string> acted;
    EXPECT_FALSE(recorded_deletion(path, acted).ok);
    ASSERT_FALSE(acted.empty());
    EXPECT_EQ(acted.front(), "make");
  }
  EXPECT_NE(DeleteFileW(to_wide(file).c_str()), 0);
  EXPECT_NE(RemoveDirectoryW(to_wide(folder).c_str()), 0);
}

}  // namespace
}  // namespace valmoro
