// The workbench's own system folders through its real queries (exists, links, identities):
// refused before anything runs. Nothing here can delete: every step that acts is a recorder.
#include "paths/system_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace valmoro
