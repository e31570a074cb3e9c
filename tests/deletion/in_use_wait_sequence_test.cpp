// Entries that stayed only because they were in use: the own removal is tried again after short
// pauses, once a deletion, before the holders are looked for, on a scripted platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "failure_text.h"
#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro::test {
namespace {

using std::chrono::milliseconds;
using Step = DeletionStep;

const OwnRemovalResult kInUse{false, "共享冲突。", "C:\\d\\tree\\held.txt", true};
const OwnRemovalResult kDenied{false, "拒绝访问。", "C:\\d\\tree\\locked.txt", false};
const OwnRemovalResult kGone{true};

// The pauses, 2 s in all, come only while every entry that stayed was in use, and end as soon
// as the target is gone or something else keeps it; then, for a target still there, the lookup.
TEST(InUseWaitSequence, TriedAgainAfterEachPauseOnlyWhileOnlyEntriesInUseStayed) {
  const std::vector<milliseconds> all = {milliseconds(250), milliseconds(250), milliseconds(500),
                                         milliseconds(1000)};
  const struct {
    const char* id;
    OwnRemovalResult first;
    std::vector<OwnRemovalResult> later;
    std::vector<milliseconds> pauses;
    bool ok;
    const char* entry;  // the last error, where it failed
  } cases[] = {
      {"lets go after the first pause", kInUse, {kGone}, {milliseconds(250)}, true, ""},
      {"lets go after the last pause", kInUse, {kInUse, kInUse, kInUse, kGone}, all, true, ""},
      {"never lets go", kInUse, {}, all, false, "[valmoro] 共享冲突: C:\\d\\tree\\held.txt"},
      {"then denied",
       kInUse,
       {kDenied},
       {milliseconds(250)},
       false,
       "[valmoro] 拒绝访问: C:\\d\\tree\\locked.txt"},
      {"denied at once", kDenied, {}, {}, false, "[valmoro] 拒绝访问: C:\\d\\tree\\locked.txt"},
      {"in use and denied together",
       {false, "共享冲突。", "C:\\d\\tree\\held.txt", false},
       {},
       {},
       false,
       "[valmoro] 共享冲突: C:\\d\\tree\\held.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ScriptedPlatform script;
    script.folder = true;
    script.own_removal = c.first;
    script.later_own_removals = c.later;
    DeletionPlatform platform = script.platform();
    std::vector<Step> steps;
    platform.report_step = [&](const StepProgress& progress) { steps.push_back(progress.step); };
    std::vector<std::size_t> looked_up_after;
    platform.find_holders = [&](const std::string&, bool) {
      looked_up_after.push_back(script.removed_itself.size());
      return std::vector<Holder>{};
    };
    const DeleteOutcome outcome = force_delete("C:\\d\\tree", platform);
    EXPECT_EQ(script.pauses, c.pauses);
    EXPECT_EQ(script.removed_itself.size(), c.pauses.size() + 1);
    // Every try gets the target itself.
    for (const auto& removal : script.removed_itself) EXPECT_EQ(removal.first, "C:\\d\\tree");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::kWaitingForRelease),
              c.pauses.empty() ? 0 : 1);
    if (!c.pauses.empty()) {
      // Told once, after the first try and before the first pause.
      const auto waiting = std::find(steps.begin(), steps.end(), Step::kWaitingForRelease);
      EXPECT_EQ(*(waiting - 1), Step::kDeleting);
      const auto first_pause = std::find(script.events.begin(), script.events.end(), "pause 250");
      EXPECT_EQ(std::count(script.events.begin(), first_pause, "own removal"), 1);
    }
    EXPECT_EQ(outcome.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(outcome.msg, "删除成功！");
      EXPECT_TRUE(looked_up_after.empty());
    } else {
      EXPECT_EQ(outcome.msg, failure("C:\\d\\tree", c.entry));
      EXPECT_EQ(looked_up_after, std::vector<std::size_t>{c.pauses.size() + 1});
    }
  }
}

// A try that throws has failed, and no further pause follows; a platform that cannot pause
// tries once.
TEST(InUseWaitSequence, AThrowingTryOrNoPauseEndsTheWait) {
  ScriptedPlatform throwing;
  throwing.own_removal = kInUse;
  throwing.later_own_removals = {kInUse};
  DeletionPlatform platform = throwing.platform();
  int tries = 0;
  const auto scripted = platform.own_removal;
  platform.own_removal = [&](const std::string& path) {
    if (++tries == 2) throw std::runtime_error("try broke");
    return scripted(path);
  };
  const DeleteOutcome thrown = force_delete("C:\\d\\f.txt", platform);
  EXPECT_FALSE(thrown.ok);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(throwing.pauses, std::vector<milliseconds>{milliseconds(250)});
  EXPECT_NE(thrown.msg.find("内部错误: try broke"), std::string::npos);

  ScriptedPlatform no_pause;
  no_pause.own_removal = kInUse;
  no_pause.later_own_removals = {kGone};
  DeletionPlatform without = no_pause.platform();
  without.pause = {};
  EXPECT_FALSE(force_delete("C:\\d\\f.txt", without).ok);
  EXPECT_EQ(no_pause.removed_itself.size(), 1u);
}

}  // namespace
}  // namespace valmoro::test
