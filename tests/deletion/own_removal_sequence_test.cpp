// Valmoro's own removal as the last attempt of force_delete, on a scripted platform: when it
// runs, what it is given, and what its answer makes of the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "failure_text.h"
#include "own_removal_stand_ins.h"
#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro::test {
namespace {

using Step = DeletionStep;

std::vector<Step> steps_of(ScriptedPlatform& script, const std::string& path,
                           DeleteOutcome& outcome) {
  std::vector<Step> steps;
  DeletionPlatform platform = script.platform();
  platform.report_step = [&](const StepProgress& progress) { steps.push_back(progress.step); };
  outcome = force_delete(path, platform);
  return steps;
}

// After every delete command has failed, and only then: once, with the target, told as one
// more deletion step; the path's absence afterwards is success.
TEST(OwnRemovalSequence, RunsOnceAfterEveryAttemptFailedAndItsSuccessIsThePathsAbsence) {
  const struct {
    bool folder;
    const char* path;
    std::size_t runs;  // the tools before it: three preparations, then the attempts
  } cases[] = {{false, "C:\\d\\f.txt", 6}, {true, "C:\\d\\tree", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ScriptedPlatform script;
    script.folder = c.folder;
    script.own_removal = OwnRemovalResult{true};
    script.gone_after_own_removal = true;
    DeleteOutcome outcome;
    const std::vector<Step> steps = steps_of(script, c.path, outcome);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.msg, "删除成功！");
    ASSERT_EQ(script.removed_itself.size(), 1u);
    EXPECT_EQ(script.removed_itself[0].first, c.path);
    EXPECT_EQ(script.removed_itself[0].second, c.runs);
    EXPECT_EQ(script.runs.size(), c.runs);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), Step::kDeleting);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::kDeleting),
              static_cast<long>(c.runs - 3 + 1));
  }
}

// Its error replaces the last attempt's, as each attempt's does: the system's message and the
// first path that stayed, or, where it gave none, "未知错误" and the target. The message stands
// before a colon on one line: its line ends become blanks and the full stop that ends it goes.
// A removal that says it is done while the path is still there, and one that throws, have
// failed. The holders are looked up after it, as before.
TEST(OwnRemovalSequence, ItsErrorReplacesTheLastAttemptsAndTheLookupFollows) {
  const struct {
    const char* id;
    OwnRemovalResult answer;
    bool throws;
    std::string entry;
  } cases[] = {
      {"stayed",
       {false, "拒绝访问。", "C:\\d\\tree\\sub\\x.txt"},
       false,
       "[valmoro] 拒绝访问: C:\\d\\tree\\sub\\x.txt"},
      {"an English message with its line end",
       {false, "The process cannot access the file.\r\n", "C:\\d\\tree\\x.txt"},
       false,
       "[valmoro] The process cannot access the file: C:\\d\\tree\\x.txt"},
      {"a message of two lines",
       {false, "共享冲突\r\n请稍后再试。 \r\n", "C:\\d\\tree"},
       false,
       "[valmoro] 共享冲突 请稍后再试: C:\\d\\tree"},
      {"a message without a full stop",
       {false, "Device busy", ""},
       false,
       "[valmoro] Device busy: C:\\d\\tree"},
      {"a message of a full stop alone",
       {false, "。", ""},
       false,
       "[valmoro] 未知错误: C:\\d\\tree"},
      {"says nothing", {false, "", ""}, false, "[valmoro] 未知错误: C:\\d\\tree"},
      {"says gone", {true, "", ""}, false, "[valmoro] 未知错误: C:\\d\\tree"},
      {"throws", {}, true, "[valmoro] 未知错误: C:\\d\\tree"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ScriptedPlatform script;
    script.folder = true;
    script.results[0] = {1, "", "attrib failed"};
    script.results[4] = {1, "", "rd refused"};
    script.own_removal = c.answer;
    script.throw_from_own_removal = c.throws;
    DeletionPlatform platform = script.platform();
    std::vector<std::size_t> looked_up_after;
    platform.find_holders = [&](const std::string&, bool) {
      looked_up_after.push_back(script.removed_itself.size());
      return std::vector<Holder>{{"editor.exe", 7}};
    };
    const DeleteOutcome outcome = force_delete("C:\\d\\tree", platform);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, failure("C:\\d\\tree", "清除属性: attrib failed\n" + c.entry) +
                               "\n\n正在使用它的程序:\neditor.exe（进程 7）" +
                               (c.throws ? "\n\n内部错误: own removal broke" : ""));
    EXPECT_EQ(looked_up_after, std::vector<std::size_t>{1});
    EXPECT_EQ(outcome.surviving_target, "C:\\d\\tree");
  }
}

// An attempt that leaves nothing ends it; nothing there, or a path the guard rails refuse,
// reaches no tool and no removal either.
TEST(OwnRemovalSequence, DoesNotRunWhereNoAttemptFailedOrNoneRan) {
  ScriptedPlatform gone;
  gone.own_removal = OwnRemovalResult{true};
  gone.gone_after_run = 3;
  EXPECT_TRUE(force_delete("C:\\d\\f.txt", gone.platform()).ok);
  EXPECT_TRUE(gone.removed_itself.empty());

  for (const char* path : {"C:\\", "rel\\f.txt", "\\\\.\\C:\\x"}) {
    SCOPED_TRACE(path);
    ScriptedPlatform refused;
    refused.own_removal = OwnRemovalResult{true};
    EXPECT_FALSE(force_delete(path, refused.platform()).ok);
    EXPECT_TRUE(refused.removed_itself.empty());
  }
  ScriptedPlatform missing;
  missing.present = false;
  missing.own_removal = OwnRemovalResult{true};
  EXPECT_FALSE(force_delete("C:\\d\\f.txt", missing.platform()).ok);
  EXPECT_TRUE(missing.removed_itself.empty());
}

// It gets what the tools got: the \\?\ form of a name Win32 would rewrite, and a link's bare
// name when the link was typed with a trailing separator.
TEST(OwnRemovalSequence, GetsTheTextTheToolsGot) {
  ScriptedPlatform dotted;
  dotted.own_removal = OwnRemovalResult{false, "x", "y"};
  force_delete("C:\\d\\a.", dotted.platform());
  ASSERT_EQ(dotted.removed_itself.size(), 1u);
  EXPECT_EQ(dotted.removed_itself[0].first, "\\\\?\\C:\\d\\a.");

  ScriptedPlatform link;
  link.folder = true;
  link.own_removal = OwnRemovalResult{false, "x", "y"};
  DeletionPlatform platform = link.platform();
  platform.is_link = [](const std::string& path) { return path == "C:\\d\\l"; };
  force_delete("C:\\d\\l\\", platform);
  ASSERT_EQ(link.removed_itself.size(), 1u);
  EXPECT_EQ(link.removed_itself[0].first, "C:\\d\\l");
}

// A name marked for deletion is waited for a few seconds; should it go within them, the own
// removal runs once more and its answer counts. Otherwise the outcome is red with its own line,
// never "未知错误", and offers nothing for the next restart; the holders are still looked up, so
// that they may be asked to close.
TEST(OwnRemovalSequence, ANameMarkedForDeletionIsWaitedForAndToldAsMarked) {
  const std::string marked_entry = "[valmoro] 已标记删除，占用它的程序关闭它后即消失: ";
  const struct {
    const char* id;
    const char* stayed;
    int goes_after_pauses;  // -1: the name stays
    bool ok;
  } cases[] = {
      {"a file target that goes within the wait", "C:\\日志\\app.log", 3, true},
      {"a file target held on", "C:\\日志\\app.log", -1, false},
      {"deep in a folder target, let go", "C:\\日志\\层00\\层01\\app.log", 19, true},
      {"deep in a folder target, held on", "C:\\日志\\层00\\层01\\app.log", -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string target =
        std::string(c.stayed).find("层") != std::string::npos ? "C:\\日志" : "C:\\日志\\app.log";
    ScriptedPlatform script;
    script.folder = target == "C:\\日志";
    script.own_removal =
        OwnRemovalResult{.message = kMarkedForDeletion, .stayed = c.stayed, .marked = true};
    DeletionPlatform platform = script.platform();
    int pauses = 0;
    std::chrono::milliseconds waited{0};
    bool name_gone = false;
    platform.pause = [&](std::chrono::milliseconds time) {
      ++pauses;
      waited += time;
      if (pauses == c.goes_after_pauses) name_gone = true;
    };
    const auto exists = platform.exists;
    platform.exists = [&](const std::string& path) {
      if (path == c.stayed && name_gone) return false;
      return exists(path);
    };
    const auto removal = platform.own_removal;
    platform.own_removal = [&](const std::string& path) {
      // Once the holder let go, the second run takes the whole tree.
      if (name_gone) {
        script.present = false;
        return OwnRemovalResult{true};
      }
      return removal(path);
    };
    bool looked_up = false;
    platform.find_holders = [&](const std::string&, bool) {
      looked_up = true;
      return std::vector<Holder>{{"logger.exe", 9}};
    };
    const DeleteOutcome outcome = force_delete(target, platform);
    EXPECT_EQ(outcome.ok, c.ok) << outcome.msg;
    EXPECT_LE(waited, std::chrono::milliseconds(5000));
    EXPECT_GE(waited, std::chrono::milliseconds(c.ok ? 250 : 4000));
    if (c.ok) {
      EXPECT_EQ(outcome.msg, "删除成功！");
      EXPECT_EQ(pauses, c.goes_after_pauses);
      continue;
    }
    EXPECT_NE(outcome.msg.find(marked_entry + c.stayed), std::string::npos) << outcome.msg;
    EXPECT_EQ(outcome.msg.find("未知错误"), std::string::npos) << outcome.msg;
    EXPECT_TRUE(outcome.nothing_to_schedule);
    EXPECT_EQ(outcome.surviving_target, target);
    EXPECT_TRUE(looked_up);
  }

  // Anything else that stayed is no such name: no wait, and the restart is offered.
  ScriptedPlatform held;
  held.own_removal = OwnRemovalResult{false, kHeldMessage, "C:\\d\\f.txt"};
  DeletionPlatform platform = held.platform();
  int pauses = 0;
  platform.pause = [&](std::chrono::milliseconds) { ++pauses; };
  const DeleteOutcome outcome = force_delete("C:\\d\\f.txt", platform);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(pauses, 0);
  EXPECT_FALSE(outcome.nothing_to_schedule);
}

// A link whose handle acts on what it leads to reaches no tool, as the target or inside a
// folder target, and the restart is not offered for it.
TEST(OwnRemovalSequence, ALinkThatActsOnItsDestinationReachesNoTool) {
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "inside" : "the target");
    ScriptedPlatform script;
    script.folder = true;
    script.walk_complete = false;
    script.own_removal = OwnRemovalResult{false, "无法只删除链接本身，它指向的内容未被改动",
                                          inside ? "C:\\树\\sub\\up" : "C:\\链接"};
    DeletionPlatform platform = script.platform();
    const std::string target = inside ? "C:\\树" : "C:\\链接";
    platform.is_link = [&](const std::string& path) { return !inside && path == target; };
    platform.link_acts_on_destination = platform.is_link;
    const auto walk = platform.prepare_tree_for_tools;
    platform.prepare_tree_for_tools = [&](const std::string& folder, TreeForTools* found) {
      const bool complete = walk(folder, found);
      found->kept_link = "C:\\树\\sub\\up";
      return complete;
    };
    const DeleteOutcome outcome = force_delete(target, platform);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(script.runs.empty());
    EXPECT_EQ(script.removed_itself.size(), 1u);
    EXPECT_TRUE(outcome.nothing_to_schedule);
  }
}

}  // namespace
}  // namespace valmoro::test
