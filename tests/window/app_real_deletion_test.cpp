// The window with the real force_delete (real runner and file-system queries, fake tools
// first on PATH that act only inside their own temporary folder).
#include <filesystem>
#include <fstream>
#include <string>

#include "../deletion/own_removal_stand_ins.h"
#include "app_fixture.h"
#include "deletion/force_delete.h"
#include "deletion/restart_deletion.h"
#include "fake_tools.h"

namespace valmoro::test {
namespace {

namespace fs = std::filesystem;

class AppRealDeletionTest : public AppTest {
 protected:
  void SetUp() override {
    build_with(
        [](std::string_view path, const StepReport& report) { return force_delete(path, report); });
  }
  FakeTools fakes;
};

TEST_F(AppRealDeletionTest, MissingPathIsReportedInRedAndKeptInTheField) {
  const std::string missing = (fakes.work() / "not here.txt").string();
  set_field(missing);
  press_delete();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(result(), "找不到目标:\n" + missing);
  EXPECT_EQ(tk({app->result_text, "tag", "cget", "all", "-foreground"}), "red");
  EXPECT_EQ(field(), missing);
  EXPECT_TRUE(fakes.log().empty());
}

// Names holding Tcl syntax are typed, confirmed and deleted as exactly themselves.
TEST_F(AppRealDeletionTest, TclSyntaxInANameIsDeletedAsText) {
  fakes.plan("cmd", FakePlan());
  const fs::path before = fs::current_path();
  for (const char* name : {"[set ::planted 1]", "$env(HOME)", "{x} [exec touch pwned] \\"}) {
    const fs::path target = fakes.work() / name;
    std::ofstream(target) << "x";
    set_field(target.string());
    press_delete();
    EXPECT_EQ(result(), "删除成功！") << name;
    EXPECT_EQ(tk({app->result_text, "tag", "cget", "all", "-foreground"}), "green");
    EXPECT_EQ(field(), "");
    EXPECT_FALSE(fs::exists(target)) << name;
    EXPECT_EQ(questions.back().message,
              "确定要强制删除吗？\n\n" + target.string() + "\n\n此操作不可恢复！");
  }
  EXPECT_EQ(tk({"info", "exists", "::planted"}), "0");
  EXPECT_FALSE(fs::exists(before / "pwned"));
  EXPECT_TRUE(fs::exists(fakes.work()));
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

// The workbench has no deletion at the next restart: with the platform's own, a target that
// survives every attempt is reported in red and nothing more is asked. Valmoro's own removal
// stands in, since natively it would take what the tools leave.
class AppWorkbenchRestartTest : public AppTest {
 protected:
  FakeTools fakes;
};

TEST_F(AppWorkbenchRestartTest, ASurvivingTargetIsNotOfferedForTheNextRestartHere) {
  restart = native_restart_deletion();
  build_with([](std::string_view path, const StepReport& report) {
    DeletionPlatform platform = own_removal_refused();
    platform.report_step = report;
    return force_delete(path, platform);
  });
  fakes.plan_every_tool(FakePlan::idle());
  const fs::path target = fakes.work() / "locked.txt";
  std::ofstream(target) << "x";
  set_field(target.string());
  press_delete();
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(result().rfind("删除失败！", 0), 0u) << result();
  EXPECT_EQ(tk({app->result_text, "tag", "cget", "all", "-foreground"}), "red");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, "确认删除");
  EXPECT_FALSE(delete_button_disabled());
}

}  // namespace
}  // namespace valmoro::test
