// The window with the real force_delete (real runner and file-system queries, fake tools
// first on PATH that act only inside their own temporary folder).
#include <filesystem>
#include <fstream>
#include <string>

#include "../deletion/own_removal_stand_ins.h"
#include "app_fixture.h"
#include "deletion/deletion_platform.h"
#include "fake_tools.h"
#include "in_use/restart_deletion.h"
#include "sandbox_snapshot.h"

namespace valmoro::test {
namespace {

namespace fs = std::filesystem;

class AppRealDeletionTest : public AppTest {
 protected:
  void SetUp() override { build({.platform = native_platform()}); }
  FakeTools fakes;
};

TEST_F(AppRealDeletionTest, MissingPathIsReportedInRedAndKeptInTheField) {
  const std::string missing = (fakes.work() / "not here.txt").string();
  set_field(missing);
  press_delete();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(result(), "找不到目标:\n" + missing);
  EXPECT_EQ(colour(), "red");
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
    EXPECT_EQ(colour(), "green");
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

// A name made of, or ending in, characters that trimming removes is that entry and no other:
// typed, confirmed and deleted as itself, or not found, while the folder and its other
// entries stay.
TEST_F(AppRealDeletionTest, TrimmingNeverNamesAnotherEntry) {
  struct Case {
    const char* name;   // made in ws; nothing where empty
    const char* typed;  // after ws/
    bool found;
  };
  const Case cases[] = {
      {"\u3000", "\u3000", true},
      {"\u1680", "\u1680", true},
      {" ", " ", true},
      {"资料\u3000", "资料\u3000", true},
      {"x\u2029", "x\u2029", true},
      {"", " ", false},
      {"", "\u3000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path ws = fakes.work() / "ws";
    for (const char* sibling : {"相册.jpg", "报告.docx", "资料", "x"}) make_file(ws / sibling);
    const fs::path target = *c.name ? ws / c.name : fs::path();
    if (!target.empty()) make_file(target);
    const Snapshot others = take_snapshot(fakes.work(), target);
    const std::string typed = ws.string() + "/" + c.typed;

    set_field(typed);
    press_delete();

    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().message, "确定要强制删除吗？\n\n" + typed + "\n\n此操作不可恢复！");
    EXPECT_EQ(result(), c.found ? "删除成功！" : "找不到目标:\n" + typed);
    EXPECT_FALSE(fs::exists(fs::symlink_status(ws / c.typed)));
    EXPECT_EQ(differences(others, take_snapshot(fakes.work(), target)), std::vector<std::string>{});
    fs::remove_all(ws);
  }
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
  build({.platform = own_removal_refused()});
  fakes.plan_every_tool(FakePlan::idle());
  const fs::path target = fakes.work() / "locked.txt";
  std::ofstream(target) << "x";
  set_field(target.string());
  press_delete();
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(result().rfind("删除失败！", 0), 0u) << result();
  EXPECT_EQ(colour(), "red");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, "确认删除");
  EXPECT_FALSE(delete_button_disabled());
}

}  // namespace
}  // namespace valmoro::test
