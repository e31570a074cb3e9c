// force_delete with the real runner and queries, on real files, with fake tools on PATH.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fake_tools.h"
#include "own_removal_stand_ins.h"
#include "sandbox_snapshot.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using test::FakePlan;
using test::FakeTools;
using test::held_entry;
using test::make_tree;
using test::own_removal_refused;
using test::tools_only;

TEST(EndToEndTest, FileGoesOnTheSecondAttempt) {
  FakeTools fakes;
  const std::string file = (fakes.work() / "a b.txt").string();
  std::ofstream(file) << "data";
  fakes.plan("attrib", FakePlan().exits(1).complains("attrib failed"));
  fakes.plan("cmd", FakePlan().exits(1).complains("拒绝访问。\r\n"), 1);
  fakes.plan("cmd", FakePlan().exits(1).complains("still complains").acts_first(), 2);

  const DeleteOutcome outcome = force_delete("  \"" + file + "\" ");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.msg, "删除成功！");
  EXPECT_FALSE(fs::exists(file));
  const std::vector<std::vector<std::string>> expected = {
      {"attrib", "-R", "-S", "-H", file},
      {"takeown", "/F", file, "/A"},
      {"icacls", file, "/grant", "*S-1-5-32-544:F", "/C", "/Q"},
      {"cmd", "/d /e:on /v:off /c del /f /q \"" + file + "\""},
      {"cmd", "/d /e:on /v:off /c del /f /q /a \"" + file + "\""},
  };
  EXPECT_EQ(fakes.log(), expected);
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

// Names that the interpreter or PowerShell would reinterpret: each is removed as exactly
// itself, and its sibling stays.
TEST(EndToEndTest, HostileNamesAreRemovedAsExactlyThemselves) {
  const char* names[] = {"a & b ^(c)", "100% %PATH% x", "bang !x! y", "it's \u2019q\u2019"};
  for (const char* name : names) {
    for (const bool folder : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name << (folder ? " (folder)" : " (file)"));
      FakeTools fakes;
      fakes.plan_every_tool(FakePlan::idle());
      const fs::path target = fakes.work() / name;
      const fs::path sibling = fakes.work() / "bang";
      std::ofstream(sibling) << "keep";
      if (folder) {
        make_tree(target);
        fakes.plan("cmd", FakePlan(), 2);  // "cmd del", which names the path twice
      } else {
        std::ofstream(target) << "x";
        fakes.plan("powershell", FakePlan());
      }
      const DeleteOutcome outcome = force_delete(target.string());
      EXPECT_TRUE(outcome.ok) << outcome.msg;
      EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
      EXPECT_TRUE(fs::exists(sibling));
      EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
      EXPECT_EQ(fakes.log().size(), folder ? 5u : 6u);
    }
  }
}

// Valmoro's own removal, the last attempt, stands in here: natively, as root, it would take the
// folder. Its entry replaces the last tool's.
TEST(EndToEndTest, FolderThatResistsReportsEveryEntry) {
  FakeTools fakes;
  fakes.plan_every_tool(FakePlan::idle());
  const fs::path dir = fakes.work() / "stuck";
  make_tree(dir);
  fakes.plan("attrib", FakePlan().exits(1).prints("not this").complains("拒绝访问 - top.txt\r\n"));
  fakes.plan("takeown", FakePlan().exits(1).prints("错误: 无效的参数。\r\n"));
  fakes.plan("cmd", FakePlan().exits(0).prints("\r\n"), 2);
  const DeleteOutcome outcome = force_delete(dir.string(), own_removal_refused());
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.msg.find("\n错误详情:\n清除属性: 拒绝访问 - top.txt\ntakeown: 错误: "
                             "无效的参数。\n" +
                             held_entry(dir.string()) + "\n\n可能原因:\n"),
            std::string::npos)
      << outcome.msg;
  EXPECT_TRUE(fs::exists(dir / "sub" / "deeper" / "f.txt"));
}

TEST(EndToEndTest, MissingToolIsReportedAndTheSequenceGoesOn) {
  FakeTools fakes;
  const fs::path dir = fakes.work() / "d";
  make_tree(dir);
  fakes.remove_tool("takeown");
  fakes.plan("cmd", FakePlan(), 1);
  EXPECT_TRUE(force_delete(dir.string()).ok);
  EXPECT_FALSE(fs::exists(dir));

  make_tree(dir);
  fakes.remove_tool("cmd");
  // The tools alone: what each missing one answered.
  const DeleteOutcome outcome = force_delete(dir.string(), tools_only());
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.msg.find("\ntakeown: 无法启动 takeown: No such file or directory\n[cmd del] "
                             "无法启动 cmd: No such file or directory\n"),
            std::string::npos)
      << outcome.msg;
  // With no delete tool to start, Valmoro's own removal takes the folder.
  EXPECT_TRUE(fs::exists(dir / "sub" / "deeper" / "f.txt"));
  EXPECT_TRUE(force_delete(dir.string()).ok);
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

// Valmoro's own current folder, inside the target, moves to the folder above it before the
// first tool: POSIX would delete the folder anyway, Windows would refuse it.
TEST(EndToEndTest, ValmorosOwnCurrentFolderLeavesTheTargetFirst) {
  FakeTools fakes;
  fakes.plan_every_tool(FakePlan::idle());
  const fs::path target = fakes.work() / "项目";
  make_tree(target);
  const fs::path before = fs::current_path();
  fs::current_path(target / "sub" / "deeper");
  const DeleteOutcome outcome = force_delete(target.string());
  std::error_code ec;
  const fs::path after = fs::current_path(ec);
  fs::current_path(before);
  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_TRUE(fs::equivalent(after, fakes.work(), ec)) << after;
}

TEST(EndToEndTest, NothingThereRunsNoTool) {
  FakeTools fakes;
  const fs::path link = fakes.work() / "dangling";
  fs::create_symlink(fakes.work() / "missing", link);
  for (const fs::path& path : {link, fakes.work() / "never"}) {
    const DeleteOutcome outcome = force_delete(path.string());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, "找不到目标:\n" + path.string());
  }
  EXPECT_TRUE(fakes.log().empty());
}

// A path that depends on the working folder never reaches a tool: the real query finds the
// file, and the guard answers before attrib runs.
TEST(EndToEndTest, RelativePathsAreRefusedBeforeAnyTool) {
  FakeTools fakes;
  const fs::path before = fs::current_path();
  fs::current_path(fakes.work());
  std::ofstream("rel.txt") << "x";
  fakes.plan("cmd", FakePlan());
  const DeleteOutcome refused = force_delete("./rel.txt");
  const DeleteOutcome bare = force_delete("rel.txt");
  const DeleteOutcome missing = force_delete("not-here.txt");
  fs::current_path(before);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.msg, "请输入完整路径（以盘符开头，例如 C:\\文件夹\\文件）:\n./rel.txt");
  EXPECT_EQ(bare.msg, "请输入完整路径（以盘符开头，例如 C:\\文件夹\\文件）:\nrel.txt");
  EXPECT_EQ(missing.msg, "找不到目标:\nnot-here.txt");
  EXPECT_TRUE(fakes.log().empty());
  EXPECT_TRUE(fs::exists(fakes.work() / "rel.txt"));
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

// "link/" names the link's destination to the system; the link goes under its bare name,
// and nothing recursive or del reaches the destination.
TEST(EndToEndTest, ALinkTypedWithTrailingSeparatorsGoesAsALink) {
  for (const char* after : {"/", "//"}) {
    SCOPED_TRACE(after);
    FakeTools fakes;
    const fs::path destination = fakes.work() / "destination";
    make_tree(destination);
    const fs::path link = fakes.work() / "link";
    fs::create_symlink(destination, link);
    fakes.plan("cmd", FakePlan());
    const DeleteOutcome outcome = force_delete(link.string() + after);
    EXPECT_TRUE(outcome.ok) << outcome.msg;
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(destination / "sub" / "deeper" / "f.txt"));
    EXPECT_TRUE(fs::exists(destination / "top.txt"));
    const std::vector<std::vector<std::string>> expected = {
        {"attrib", "-R", "-S", "-H", link.string(), "/L"},
        {"icacls", link.string(), "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"},
        {"cmd", "/d /e:on /v:off /c rd /q \"" + link.string() + "\""},
    };
    EXPECT_EQ(fakes.log(), expected);
    EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  }
}

// The system reads a path up to its U+0000 only: "a\0zzz" must not become "a".
TEST(EndToEndTest, APathHoldingNulRunsNoTool) {
  FakeTools fakes;
  const fs::path file = fakes.work() / "a";
  std::ofstream(file) << "x";
  fakes.plan("cmd", FakePlan());
  const std::string path = file.string() + std::string(1, '\0') + "zzz";
  const DeleteOutcome outcome = force_delete(path);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, "找不到目标:\n" + path);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fakes.log().empty());
}

// The fake's own guard: a delete aimed outside its folder, directly or through a link, is
// recorded, not done. Valmoro's own removal has no such guard (it acts where the path leads,
// as the real tools do), so the tools run alone here.
TEST(EndToEndTest, FakeRefusesToActOutsideItsFolder) {
  FakeTools fakes;
  const fs::path outside =
      fs::temp_directory_path() / ("valmoro-outside-" + std::to_string(::getpid()));
  fs::create_directories(outside);
  std::ofstream(outside / "precious") << "x";
  fs::create_symlink(outside, fakes.work() / "link");
  fakes.plan("cmd", FakePlan());
  fs::create_directories(outside / "inner");
  const std::string aims[] = {(fakes.work() / "link" / ".").string(),
                              (fakes.work() / "link" / "inner").string(),
                              (fakes.work() / ".." / ".." / outside.filename()).string()};
  for (const std::string& aim : aims) EXPECT_FALSE(force_delete(aim, tools_only()).ok);
  // Every run of each call was refused: the three preparations and both folder attempts.
  const std::vector<std::string> violations = fakes.violations();
  EXPECT_EQ(violations.size(), std::size(aims) * 5) << testing::PrintToString(violations);
  for (const std::string& v : violations)
    EXPECT_NE(v.find(" -> " + outside.string()), std::string::npos) << v;
  // A link inside the folder is itself fair game; where it points is left alone.
  EXPECT_TRUE(force_delete((fakes.work() / "link").string()).ok);
  const bool survived = fs::exists(outside / "precious");
  fs::remove_all(outside);
  EXPECT_TRUE(survived);
}

}  // namespace
}  // namespace valmoro
