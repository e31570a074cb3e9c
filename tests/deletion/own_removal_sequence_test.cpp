// Valmoro's own removal as the last attempt of force_delete, on a scripted platform: when it
// runs, what it is given, and what its answer makes of the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "failure_text.h"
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

}  // namespace
}  // namespace valmoro::test
