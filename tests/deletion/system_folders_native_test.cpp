// The workbench's own system folders through its real queries (exists, links, identities):
// refused before anything runs. Nothing here can delete: every step that acts is a recorder.
#include "paths/system_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "deletion/force_delete.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;

// The native platform with every step that would change anything replaced by a recorder.
struct RecordingNativePlatform {
  std::vector<std::string> acted;
  DeletionPlatform platform() {
    DeletionPlatform p = native_platform();
    p.run_tool = [this](const ToolCommand& command, const std::string&, const OutputChunk&) {
      acted.push_back("run " + command.program);
      return ToolResult{1, "", "recorded only"};
    };
    p.make_tool_folder = [this]() -> ToolFolder {
      acted.push_back("make");
      return {"/nonexistent-tool-folder", ""};
    };
    p.remove_tool_folder = [](const std::string&) {};
    p.remove_links_inside = [this](const std::string&, TreeFindings*) {
      acted.push_back("walk");
      return false;
    };
    p.own_removal = [this](const std::string&) {
      acted.push_back("own removal");
      return OwnRemovalResult{};
    };
    p.find_holders = {};
    return p;
  }
};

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
    RecordingNativePlatform recording;
    const DeleteOutcome outcome = force_delete(path, recording.platform());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, "不能强制删除系统文件夹:\n" + path);
    EXPECT_EQ(recording.acted, std::vector<std::string>{});
  }
  // A folder of the test's own still reaches the (recorded) sequence.
  RecordingNativePlatform recording;
  EXPECT_FALSE(force_delete(dir.string(), recording.platform()).ok);
  EXPECT_EQ(recording.acted.front(), "make");
  fs::remove(link);
  fs::remove(dir);
}

}  // namespace
}  // namespace valmoro
