// The steps force_delete tells while it runs, and the counts of a recursive takeown or icacls,
// on a scripted platform. The outcome is never changed by them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro::test {
namespace {

using Step = DeletionStep;

struct Recorded {
  std::vector<StepProgress> reports;
  StepReport report() {
    return [this](const StepProgress& progress) { reports.push_back(progress); };
  }
};

StepProgress at(Step step, std::size_t done = 0, std::size_t total = 0) {
  return {step, done, total};
}

// A folder whose walk found 4 entries: takeown's lines count against 5 (the folder itself is
// one more), split between pieces, blank lines left out, never past the total.
TEST(DeletionSteps, AFolderTellsEachStepAndTakeownsCount) {
  ScriptedPlatform script;
  script.folder = true;
  script.walk_entries = 4;
  script.results[1] = {
      0, "\r\nSUCCESS: a\r\nSUCCESS: b\r\n\r\nSUCCESS: c\nSUCCESS: d\nSUCCESS: e\nextra\n", ""};
  script.results[2] = {0, "processed file: a\nprocessed file: b\n", ""};
  script.gone_after_run = 3;  // the first attempt
  Recorded recorded;
  DeletionPlatform platform = script.platform();
  platform.report_step = recorded.report();
  const DeleteOutcome outcome = force_delete("C:\\d", platform);
  EXPECT_TRUE(outcome.ok);
  const std::vector<StepProgress> expected = {
      at(Step::kChecking),
      at(Step::kClearingAttributes),
      at(Step::kTakingOwnership),
      at(Step::kTakingOwnership, 1, 5),
      at(Step::kTakingOwnership, 2, 5),
      at(Step::kTakingOwnership, 3, 5),
      at(Step::kTakingOwnership, 4, 5),
      at(Step::kTakingOwnership, 5, 5),
      at(Step::kSettingPermissions),
      at(Step::kSettingPermissions, 1, 5),
      at(Step::kSettingPermissions, 2, 5),
      at(Step::kDeleting),
  };
  EXPECT_EQ(recorded.reports, expected);
}

// A file has nothing to count; every attempt is told, and the lookup only where there is one.
TEST(DeletionSteps, AFileThatSurvivesTellsEveryAttemptAndTheLookup) {
  for (const bool with_lookup : {false, true}) {
    SCOPED_TRACE(with_lookup);
    ScriptedPlatform script;
    script.results[1] = {0, "SUCCESS: x\n", ""};
    Recorded recorded;
    DeletionPlatform platform = script.platform();
    platform.report_step = recorded.report();
    if (with_lookup) {
      platform.find_holders = [](const std::string&, bool) {
        return std::vector<Holder>{{"editor.exe", 7}};
      };
    }
    const DeleteOutcome outcome = force_delete("C:\\f.txt", platform);
    EXPECT_FALSE(outcome.ok);
    std::vector<StepProgress> expected = {at(Step::kChecking),        at(Step::kClearingAttributes),
                                          at(Step::kTakingOwnership), at(Step::kSettingPermissions),
                                          at(Step::kDeleting),        at(Step::kDeleting),
                                          at(Step::kDeleting)};
    if (with_lookup) expected.push_back(at(Step::kFindingHolders));
    EXPECT_EQ(recorded.reports, expected);
  }
}

// Where the walk did not finish, the tools stay on the folder itself: nothing to count.
TEST(DeletionSteps, AFolderWhoseWalkFailedHasNoCount) {
  ScriptedPlatform script;
  script.folder = true;
  script.walk_complete = false;
  script.walk_entries = 4;
  script.results[1] = {0, "SUCCESS: a\nSUCCESS: b\n", ""};
  script.gone_after_run = 3;
  Recorded recorded;
  DeletionPlatform platform = script.platform();
  platform.report_step = recorded.report();
  force_delete("C:\\d", platform);
  for (const StepProgress& progress : recorded.reports) EXPECT_EQ(progress.total, 0u);
  EXPECT_EQ(recorded.reports.size(), 5u);
}

TEST(DeletionSteps, NothingToDeleteTellsOnlyTheCheck) {
  struct Case {
    const char* path;
    bool present;
    std::vector<StepProgress> expected;
  };
  const Case cases[] = {
      {"  ", true, {}},
      {"C:\\missing", false, {at(Step::kChecking)}},
      {"relative", true, {at(Step::kChecking)}},
  };
  for (const Case& c : cases) {
    ScriptedPlatform script;
    script.present = c.present;
    Recorded recorded;
    DeletionPlatform platform = script.platform();
    platform.report_step = recorded.report();
    force_delete(c.path, platform);
    EXPECT_EQ(recorded.reports, c.expected) << c.path;
    EXPECT_TRUE(script.runs.empty()) << c.path;
  }
}

// The window's report is a courtesy: one that throws changes none of the runs, and what it threw
// shows once below the outcome, however often it was told.
TEST(DeletionSteps, AReportThatThrowsChangesNoRunAndShowsOnce) {
  const auto run = [](bool throwing) {
    ScriptedPlatform script;
    script.folder = true;
    script.walk_entries = 2;
    script.results[1] = {0, "a\nb\nc\n", ""};
    DeletionPlatform platform = script.platform();
    if (throwing) platform.report_step = [](const StepProgress&) { throw std::runtime_error("x"); };
    const DeleteOutcome outcome = force_delete("C:\\d", platform);
    return std::make_pair(outcome.msg, script.runs);
  };
  const auto [quiet_msg, quiet_runs] = run(false);
  const auto [msg, runs] = run(true);
  EXPECT_EQ(runs, quiet_runs);
  EXPECT_EQ(msg, quiet_msg + "\n\n内部错误: x");
}

}  // namespace
}  // namespace valmoro::test
