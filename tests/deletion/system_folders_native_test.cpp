// The workbench's own system folders through its real queries (exists, links, identities):
// refused before anything runs. Nothing here can delete: every step that acts is a recorder.
#include "paths/system_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "paths/user_folders.h"
#include "recording_native_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;

using test::RecordingNativePlatform;

TEST(SystemFoldersNative, TheWorkbenchListsItsOwnFolders) {
  std::vector<std::string> expected;
  for (const char* folder : {"/", "/usr", "/etc", "/bin", "/lib", "/home"})
    if (fs::exists(folder)) expected.emplace_back(folder);
  EXPECT_EQ(system_folders(), expected);
}

TEST(SystemFoldersNative, EachIsRefusedThroughTheRealQueriesAndNothingRuns) {
  char dir_template[] = "/tmp/valmoro-system-folders-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;
  const fs::path link = dir / "to_usr";
  fs::create_directory_symlink("/usr", link);
  std::vector<std::string> typed = {"/usr", "/usr/", "//usr", "/usr/lib/..", link.string()};
  for (const char* folder : {"/etc", "/home"})
    if (fs::exists(folder)) typed.emplace_back(folder);
  for (const std::string& path : typed) {
    SCOPED_TRACE(path);
    RecordingNativePlatform recording("/nonexistent-tool-folder");
    const DeleteOutcome outcome = force_delete(path, recording.platform());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, "不能强制删除系统文件夹:\n" + path);
    EXPECT_EQ(recording.acted, std::vector<std::string>{});
  }
  // A folder of the test's own still reaches the (recorded) sequence.
  RecordingNativePlatform recording("/nonexistent-tool-folder");
  EXPECT_FALSE(force_delete(dir.string(), recording.platform()).ok);
  EXPECT_EQ(recording.acted.front(), "make");
  fs::remove(link);
  fs::remove(dir);
}

// The workbench's profiles are its accounts' homes, as the password database has them: this
// account's among them, refused by every name of it, a link included; inside it stays a target.
TEST(SystemFoldersNative, ThisAccountsHomeIsAProfileAndIsRefused) {
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  const std::string home = account->pw_dir;
  ASSERT_TRUE(fs::is_directory(home)) << home;
  const std::vector<std::string> profiles = profile_folders();
  EXPECT_NE(std::find(profiles.begin(), profiles.end(), home), profiles.end()) << home;
  for (const std::string& profile : profiles) EXPECT_TRUE(fs::is_directory(profile)) << profile;

  char dir_template[] = "/tmp/valmoro-profile-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;
  const fs::path link = dir / "to_home";
  fs::create_directory_symlink(home, link);
  for (const std::string& path : {home, home + "/", link.string()}) {
    SCOPED_TRACE(path);
    RecordingNativePlatform recording("/nonexistent-tool-folder");
    const DeleteOutcome outcome = force_delete(path, recording.platform());
    EXPECT_EQ(outcome.msg, "不能强制删除用户的配置文件夹:\n" + path);
    EXPECT_EQ(recording.acted, std::vector<std::string>{});
  }
  // A folder of the test's own, whose path is no profile, reaches the (recorded) sequence.
  RecordingNativePlatform recording("/nonexistent-tool-folder");
  EXPECT_FALSE(force_delete(dir.string(), recording.platform()).ok);
  ASSERT_FALSE(recording.acted.empty());
  EXPECT_EQ(recording.acted.front(), "make");
  fs::remove(link);
  fs::remove(dir);
}

}  // namespace
}  // namespace valmoro
