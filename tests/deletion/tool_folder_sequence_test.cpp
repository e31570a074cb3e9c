// The folder the tools start in, as force_delete uses it: made once before anything changes,
// given to every tool, removed when the deletion ends; where it cannot be made, nothing runs.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ScriptedPlatform;

using Events = std::vector<std::string>;

struct SequenceCase {
  const char* what;
  bool folder;
  std::optional<std::size_t> gone_after_run;
  Events events;
};

TEST(ToolFolderSequence, MadeBeforeTheWalkGivenToEveryToolRemovedAfterTheLast) {
  const std::string removed = "remove C:\\Windows\\Temp\\valmoro-scripted";
  const SequenceCase cases[] = {
      {"a folder gone at the first attempt",
       true,
       3,
       {"make", "walk", "run attrib", "run takeown", "run icacls", "run cmd", removed}},
      {"a folder that stays",
       true,
       std::nullopt,
       {"make", "walk", "run attrib", "run takeown", "run icacls", "run cmd", "run cmd", removed}},
      {"a file that stays",
       false,
       std::nullopt,
       {"make", "run attrib", "run takeown", "run icacls", "run cmd", "run cmd", "run powershell",
        removed}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform script;
    script.folder = c.folder;
    script.gone_after_run = c.gone_after_run;
    force_delete("C:\\d", script.platform());
    EXPECT_EQ(script.events, c.events);
    EXPECT_EQ(script.run_folders,
              std::vector<std::string>(script.runs.size(), "C:\\Windows\\Temp\\valmoro-scripted"));
  }
}

// A runner that throws still leaves no folder behind.
TEST(ToolFolderSequence, RemovedWhenTheRunnerThrows) {
  ScriptedPlatform script;
  script.throw_from_runner = true;
  force_delete("C:\\d\\f.txt", script.platform());
  ASSERT_FALSE(script.events.empty());
  EXPECT_EQ(script.events.front(), "make");
  EXPECT_EQ(script.events.back(), "remove C:\\Windows\\Temp\\valmoro-scripted");
}

// No folder, no tool and no walk: the outcome is red with the system's reason on its own line.
TEST(ToolFolderSequence, WithoutAFolderNothingRuns) {
  enum class Make { kFails, kFailsSilently, kThrows, kMissing };
  const struct {
    const char* what;
    Make make;
    std::string msg;
  } cases[] = {
      {"the system refuses", Make::kFails, "无法创建工具的工作文件夹:\n拒绝访问。"},
      {"the system gives no reason", Make::kFailsSilently, "无法创建工具的工作文件夹:\n未知错误"},
      {"the platform throws", Make::kThrows,
       "无法创建工具的工作文件夹:\n未知错误\n\n内部错误: 磁盘已满"},
      {"the platform makes none", Make::kMissing, "无法创建工具的工作文件夹:\n未知错误"},
  };
  for (const auto& c : cases) {
    for (const bool folder : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (folder ? ", a folder" : ", a file"));
      ScriptedPlatform script;
      script.folder = folder;
      script.walk_needs_extended_form = true;
      if (c.make == Make::kFails) script.folder_error = "拒绝访问。";
      if (c.make == Make::kFailsSilently) script.folder_error = "";
      DeletionPlatform platform = script.platform();
      if (c.make == Make::kThrows) {
        platform.make_tool_folder = []() -> ToolFolder { throw std::runtime_error("磁盘已满"); };
      } else if (c.make == Make::kMissing) {
        platform.make_tool_folder = nullptr;
      }
      const DeleteOutcome outcome = force_delete("C:\\d", platform);
      EXPECT_FALSE(outcome.ok);
      EXPECT_EQ(outcome.msg, c.msg);
      EXPECT_TRUE(script.runs.empty());
      EXPECT_TRUE(script.walked.empty());
      EXPECT_EQ(script.events, c.make == Make::kFails || c.make == Make::kFailsSilently
                                   ? Events{"make"}
                                   : Events{});
      EXPECT_TRUE(outcome.surviving_target.empty());
    }
  }
}

// Where no tool would run (nothing typed, nothing there, a path refused), no folder is made.
TEST(ToolFolderSequence, NoneIsMadeWhereNoToolWouldRun) {
  const struct {
    const char* typed;
    bool present;
  } cases[] = {{"  ", true}, {"C:\\missing", false}, {"relative\\x", true}, {"C:\\", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedPlatform script;
    script.present = c.present;
    EXPECT_FALSE(force_delete(c.typed, script.platform()).ok);
    EXPECT_EQ(script.events, Events{});
  }
}

}  // namespace
}  // namespace valmoro
