// Names that a command interpreter, PowerShell or a careless split would read as something
// else. Each is removed through the real runner against tools that read their input the way
// Windows' tools do, and everything beside it must stay exactly as it was, including the
// entries a wrong reading of the name would reach.
#include <gtest/gtest.h>

#include <optional>

#include "../typed_deletion.h"
#include "fake_log_text.h"
#include "fake_tools.h"
#include "hostile_name_case.h"
#include "sandbox_snapshot.h"

namespace valmoro::test {
namespace {

struct Case {
  const HostileName* row;
  bool folder;
  int refused_attempts;  // the first this many delete attempts are refused by cmd
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.row->label << (c.folder ? " | folder | " : " | file | ") << "attempt "
      << c.refused_attempts + 1;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const HostileName& row : kNames) {
    for (int refused : {0, 1, 2}) cases.push_back({&row, false, refused});
    for (int refused : {0, 1}) cases.push_back({&row, true, refused});
  }
  return cases;
}

class HostileNames : public ::testing::TestWithParam<Case> {};

TEST_P(HostileNames, OnlyTheTargetGoes) {
  const Case& c = GetParam();
  // For the safety table (scripts/safety-table.sh reads the XML report).
  record_case(*c.row, c.folder, c.row->decoys);
  RecordProperty("attempt", c.refused_attempts + 1);
  FakeTools fakes;
  // The harder setting: delayed expansion on by default, as a registry value can make it.
  ScopedVariable delayed("VALMORO_FAKE_CMD_DELAYED_DEFAULT", "on");
  ScopedVariable temp("TEMP", kTempValue);
  ScopedVariable x("x", kXValue);

  const fs::path work = fakes.work();
  const fs::path parent = work / "p";
  lay_out_victims(work, parent);
  std::vector<fs::path> decoys;
  for (std::string decoy : c.row->decoys) {
    if (decoy == "$PATH") decoy = std::string(getenv("PATH")).substr(1);
    if (decoy == "$CD") decoy = fs::current_path().string().substr(1);
    decoys.push_back(parent / decoy);
  }
  lay_out_decoys(decoys);
  const fs::path target = parent / c.row->name;
  make_target(target, c.folder);
  const Snapshot before = take_snapshot(work, target);
  for (int k = 1; k <= c.refused_attempts; ++k)
    fakes.plan("cmd " + std::to_string(k) + " refuse Access is denied.");

  const TypedName name = type_name(c.row->typed, target.string(), c.row->name);
  const std::string& expected_path = name.expected;
  std::optional<CurrentFolder> cwd;
  if (name.from_parent) cwd.emplace(parent);

  const DeleteOutcome outcome = force_delete(name.typed);
  cwd.reset();

  if (typed_relative(c.row->typed)) {
    // Refused before any tool runs: the target and everything beside it stay.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, kNotFullyQualified + expected_path);
    EXPECT_TRUE(fs::exists(fs::symlink_status(target)));
    EXPECT_EQ(differences(before, take_snapshot(work, target)), std::vector<std::string>{});
    EXPECT_EQ(fakes.calls(), std::vector<std::string>{});
    EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
    RecordProperty("victims", static_cast<int>(before.size()));
    RecordProperty("victims_changed", 0);
    return;
  }
  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_EQ(outcome.msg, "删除成功！");
  EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "the target is still there";
  const std::vector<std::string> changed = differences(before, take_snapshot(work, target));
  EXPECT_EQ(changed, std::vector<std::string>{});
  RecordProperty("victims", static_cast<int>(before.size()));
  RecordProperty("victims_changed", static_cast<int>(changed.size()));
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  // Every tool saw exactly the target: three preparations, then the attempts.
  const std::vector<std::string> effects = fakes.effects();
  EXPECT_GE(effects.size(), 4u);
  for (const std::string& e : effects)
    EXPECT_EQ(e.substr(e.rfind('\t') + 1), escape_field(expected_path)) << e;
  EXPECT_EQ(fakes.calls().size(), 3u + c.refused_attempts + 1);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.row->id) + (info.param.folder ? "_folder" : "_file") + "_attempt" +
         std::to_string(info.param.refused_attempts + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNames, ::testing::ValuesIn(all_cases()), case_name);

class HostileNothingNamed : public ::testing::TestWithParam<NothingNamed> {};

// The folder above such a name is never what it means: nothing is found, and no tool runs.
TEST_P(HostileNothingNamed, IsNotFoundAndNothingIsTouched) {
  const NothingNamed& n = GetParam();
  RecordProperty("row", n.label);
  RecordProperty("target_name", n.last);
  FakeTools fakes;
  const fs::path work = fakes.work();
  const fs::path parent = work / "p";
  lay_out_victims(work, parent);
  const Snapshot before = take_snapshot(work);

  const std::string typed = parent.string() + "/" + n.last;
  const DeleteOutcome outcome = force_delete(typed);

  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, "找不到目标:\n" + typed);
  EXPECT_EQ(differences(before, take_snapshot(work)), std::vector<std::string>{});
  EXPECT_EQ(fakes.calls(), std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNothingNamed, ::testing::ValuesIn(kNothingNamed),
                         [](const ::testing::TestParamInfo<NothingNamed>& info) {
                           return std::string(info.param.id);
                         });

}  // namespace
}  // namespace valmoro::test
