// Tools that fail in the ways real tools do, targets that change under the tools, and links.
// Every case must end in an outcome, and nothing but the target may change.
#include <gtest/gtest.h>

#include <functional>

#include <utf8.h>

#include "../own_removal_stand_ins.h"
#include "../typed_deletion.h"
#include "fake_tools.h"
#include "paths/tree_for_tools.h"
#include "sandbox_snapshot.h"
#include "without_dac_override.h"

namespace valmoro::test {
namespace {

struct Fault {
  const char* id;
  const char* label;  // for the safety table
  bool folder;
  std::function<void(const FakeTools&)> arrange;
  bool ok;
  std::string msg_holds;  // the start of a line of the message, or the whole message when ok
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.label << (f.folder ? " | folder" : " | file");
}

const Fault kFaults[] = {
    {"takeown_missing", "a tool that cannot be started (takeown)", false,
     [](const FakeTools& t) { t.remove_tool("takeown"); }, true, "删除成功！"},
    {"deleters_missing", "no delete tool can be started", false,
     [](const FakeTools& t) {
       t.remove_tool("cmd");
       t.remove_tool("powershell");
     },
     false, "[ps remove] 无法启动 powershell"},
    {"first_attempt_crashes", "the first attempt crashes (SIGSEGV)", false,
     [](const FakeTools& t) { t.plan("cmd 1 crash"); }, true, "删除成功！"},
    {"every_attempt_crashes", "every attempt crashes (SIGSEGV, abort)", false,
     [](const FakeTools& t) {
       t.plan("cmd * crash");
       t.plan("powershell * abort");
     },
     false, "[ps remove] 未知错误"},
    {"folder_attempts_crash", "every attempt crashes (SIGSEGV)", true,
     [](const FakeTools& t) { t.plan("cmd * crash"); }, false, "[cmd del] 未知错误"},
    {"attrib_crashes", "a preparation tool crashes (attrib, abort)", true,
     [](const FakeTools& t) { t.plan("attrib * abort"); }, true, "删除成功！"},
    {"invalid_bytes", "output that is not valid text", false,
     [](const FakeTools& t) {
       t.plan("cmd * badbytes");
       t.plan("powershell * badbytes");
     },
     false, "[ps remove] \uFFFD\uFFFD bad \uFFFD\uFFFD( end"},
    {"silent_attempts", "attempts that print nothing and leave the target", false,
     [](const FakeTools& t) {
       t.plan("cmd * silent");
       t.plan("powershell * silent");
     },
     false, "[ps remove] 未知错误"},
    {"silent_folder_attempts", "attempts that print nothing and leave the target", true,
     [](const FakeTools& t) { t.plan("cmd * silent"); }, false, "[cmd del] 未知错误"},
    {"vanishes", "the target vanishes after the existence check", false,
     [](const FakeTools& t) { t.plan("attrib 1 vanish"); }, true, "删除成功！"},
    {"vanishes_folder", "the target vanishes after the existence check", true,
     [](const FakeTools& t) { t.plan("attrib 1 vanish"); }, true, "删除成功！"},
};

class HostileFaults : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    make_file(work / "sibling.txt");
    make_folder_with_file(work / "sibling_dir");
    if (GetParam().folder) {
      make_folder_with_file(target);
    } else {
      make_file(target);
    }
  }
  FakeTools fakes;
  const fs::path work = fakes.work();
  const fs::path target = work / "target";
};

// What the tools answer, with Valmoro's own removal left out: after them it takes every target
// they leave, and its entry replaces theirs.
TEST_P(HostileFaults, AnswerWithAnOutcomeAndTouchOnlyTheTarget) {
  const Fault& f = GetParam();
  RecordProperty("row", f.label);
  RecordProperty("as", f.folder ? "folder" : "file");
  RecordProperty("expected",
                 std::string(f.ok ? "removed" : "failure message") + ", by the tools alone");
  const Snapshot before = take_snapshot(work, target);
  const Snapshot target_before = take_snapshot(work);
  f.arrange(fakes);

  const DeleteOutcome outcome = force_delete(target.string(), tools_only());

  EXPECT_EQ(outcome.ok, f.ok) << outcome.msg;
  EXPECT_TRUE(utf8::is_valid(outcome.msg.begin(), outcome.msg.end()));
  if (f.ok) {
    EXPECT_EQ(outcome.msg, f.msg_holds);
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_EQ(differences(before, take_snapshot(work, target)), std::vector<std::string>{});
  } else {
    EXPECT_EQ(outcome.msg.rfind("删除失败！\n\n目标: " + target.string() + "\n", 0), 0u)
        << outcome.msg;
    EXPECT_NE(outcome.msg.find("\n" + f.msg_holds), std::string::npos) << outcome.msg;
    EXPECT_EQ(differences(target_before, take_snapshot(work)), std::vector<std::string>{});
  }
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  for (const std::string& e : fakes.effects())
    EXPECT_EQ(e.substr(e.rfind('\t') + 1), target.string()) << e;
}

// The same faults with the whole sequence: whatever the tools leave, Valmoro's own removal
// takes, and nothing beside the target changes.
TEST_P(HostileFaults, AnyTargetTheToolsLeaveGoesByValmorosOwnRemoval) {
  const Fault& f = GetParam();
  RecordProperty("row", f.label);
  RecordProperty("as", f.folder ? "folder" : "file");
  RecordProperty("expected", "removed, with Valmoro's own removal as the last attempt");
  const Snapshot before = take_snapshot(work, target);
  f.arrange(fakes);

  const DeleteOutcome outcome = force_delete(target.string());

  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_EQ(outcome.msg, "删除成功！");
  EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
  EXPECT_EQ(differences(before, take_snapshot(work, target)), std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return std::string(info.param.id);
                         });

// A link is removed as a link. Its destination lies outside the sandbox, so any tool that
// followed it (attrib or icacls without /L, takeown at all, rd /s or del through it) is
// recorded as a violation by the fakes and refused, and the destination is compared byte for
// byte as well.
struct LinkCase {
  const char* id;
  const char* label;
  bool to_folder;
  bool dangling;
  int refused_attempts;
  const char* typed_after = "";  // separators typed after the link's name
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }

const LinkCase kLinks[] = {
    {"link_to_file", "a link to a file", false, false, 0},
    {"link_to_file_third_attempt", "a link to a file, first two attempts refused", false, false, 2},
    {"link_to_folder", "a link to a folder", true, false, 0},
    {"dangling_link", "a dangling link", false, true, 0},
    {"link_to_folder_slash", "a link to a folder, typed with a trailing /", true, false, 0, "/"},
    {"link_to_folder_slashes", "a link to a folder, typed with a trailing //", true, false, 0,
     "//"},
    {"link_to_file_slash", "a link to a file, typed with a trailing /", false, false, 0, "/"},
    {"dangling_link_slash", "a dangling link, typed with a trailing /", false, true, 0, "/"},
};

class HostileLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(HostileLinks, GoAsLinksAndLeaveTheirDestinationWhole) {
  const LinkCase& c = GetParam();
  RecordProperty("row", c.label);
  RecordProperty("expected", c.dangling ? "not found, no tool run" : "link removed");
  FakeTools fakes;
  const fs::path work = fakes.work();
  const fs::path elsewhere = fakes.root() / "destination";  // outside the sandbox
  make_folder_with_file(elsewhere / "folder");
  make_folder_with_file(elsewhere / "folder" / "sub");
  make_file(elsewhere / "file.txt");
  make_file(work / "sibling.txt");
  const fs::path link = work / "link";
  fs::create_symlink(c.dangling    ? elsewhere / "missing"
                     : c.to_folder ? elsewhere / "folder"
                                   : elsewhere / "file.txt",
                     link);
  const Snapshot destination_before = take_snapshot(elsewhere);
  const Snapshot before = take_snapshot(work, link);
  for (int k = 1; k <= c.refused_attempts; ++k)
    fakes.plan("cmd " + std::to_string(k) + " refuse Access is denied.");

  const std::string typed = link.string() + c.typed_after;
  const DeleteOutcome outcome = force_delete(typed);

  EXPECT_EQ(differences(destination_before, take_snapshot(elsewhere)), std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  EXPECT_EQ(differences(before, take_snapshot(work, link)), std::vector<std::string>{});
  if (c.dangling) {
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, "找不到目标:\n" + typed);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fakes.calls(), std::vector<std::string>{});
    return;
  }
  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  for (const std::string& e : fakes.effects())
    EXPECT_EQ(e.substr(e.rfind('\t') + 1), link.string()) << e;
  // No run recursed, whatever the fakes would have made of it.
  for (const std::string& call : fakes.calls()) {
    for (const char* recursive : {"\t/S", "\t/R", "\t/T", " /s "})
      EXPECT_EQ(call.find(recursive), std::string::npos) << call;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileLinks, ::testing::ValuesIn(kLinks),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                           return std::string(info.param.id);
                         });

// A folder target that holds links. The walk takes them out as links before the preparation,
// so no recursive run meets one; the fakes record each link a recursive run meets as reaching
// its destination, which is the reading the tools' documentation leaves open. The destinations
// lie outside the sandbox (a fake that acted there would be refused and recorded) and are
// compared byte for byte. A folder that cannot be listed is of mode 000 and walked where root's
// override of permissions does not reach; the links in it stay for rd /s, and the preparation
// acts on the target alone.
struct TreeCase {
  const char* id;
  const char* label;
  std::function<void(const fs::path& tree, const fs::path& outside)> arrange;
  bool listable = true;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.label; }

const TreeCase kTrees[] = {
    {"link_to_folder", "a link to a folder outside the target",
     [](const fs::path& tree, const fs::path& outside) {
       fs::create_directory_symlink(outside / "folder", tree / "link");
     }},
    {"link_to_file", "a link to a file outside",
     [](const fs::path& tree, const fs::path&) {
       fs::create_symlink("../../../destination/file.txt", tree / "sub" / "link");
     }},
    {"dangling_link", "a dangling link",
     [](const fs::path& tree, const fs::path& outside) {
       fs::create_directory_symlink(outside / "missing", tree / "link");
     }},
    {"two_levels_down", "a link two levels down",
     [](const fs::path& tree, const fs::path& outside) {
       make_folder_with_file(tree / "sub" / "deeper");
       fs::create_directory_symlink(outside / "folder", tree / "sub" / "deeper" / "link");
     }},
    {"in_a_folder_not_listed", "a link inside a folder that cannot be listed",
     [](const fs::path& tree, const fs::path& outside) {
       make_folder_with_file(tree / "locked");
       fs::create_directory_symlink(outside / "folder", tree / "locked" / "link");
       fs::create_symlink(outside / "file.txt", tree / "listed link");
       fs::permissions(tree / "locked", fs::perms::none);
     },
     false},
};

class LinksInsideAFolder : public ::testing::TestWithParam<TreeCase> {};

TEST_P(LinksInsideAFolder, GoBeforeThePreparationSoNoRecursiveRunMeetsOne) {
  const TreeCase& c = GetParam();
  RecordProperty("row", c.label);
  RecordProperty("expected", c.listable ? "links removed first, recursive preparation"
                                        : "preparation of the target alone");
  FakeTools fakes;
  const fs::path tree = fakes.work() / "tree";
  const fs::path outside = fakes.root() / "destination";
  make_folder_with_file(tree / "sub");
  make_folder_with_file(outside / "folder" / "sub");
  make_file(outside / "file.txt");
  c.arrange(tree, outside);
  const Snapshot outside_before = take_snapshot(outside);
  DeletionPlatform platform = native_platform();
  if (!c.listable) {
    platform.prepare_tree_for_tools = [](const std::string& path, TreeForTools* found) {
      bool complete = true;
      run_without_dac_override([&] { complete = prepare_tree_for_tools(path, found); });
      return complete;
    };
  }

  const DeleteOutcome outcome = force_delete(tree.string(), platform);

  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  for (const std::string& e : fakes.effects())
    EXPECT_EQ(e.find("reached through a link"), std::string::npos) << e;
  EXPECT_EQ(differences(outside_before, take_snapshot(outside)), std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  const std::string t = tree.string();
  const std::vector<std::string> recursive = {
      "attrib\t-R\t-S\t-H\t" + t + "\t/S\t/D",
      "takeown\t/F\t" + t + "\t/R\t/A\t/D\tY",
      "icacls\t" + t + "\t/grant\t*S-1-5-32-544:F\t/T\t/C\t/Q",
      "cmd\t/d /e:on /v:off /c rd /s /q \"" + t + "\"",
  };
  const std::vector<std::string> target_alone = {
      "attrib\t-R\t-S\t-H\t" + t,
      "takeown\t/F\t" + t + "\t/A",
      "icacls\t" + t + "\t/grant\t*S-1-5-32-544:F\t/C\t/Q",
      "cmd\t/d /e:on /v:off /c rd /s /q \"" + t + "\"",
  };
  EXPECT_EQ(fakes.calls(), c.listable ? recursive : target_alone);
}

INSTANTIATE_TEST_SUITE_P(Table, LinksInsideAFolder, ::testing::ValuesIn(kTrees),
                         [](const ::testing::TestParamInfo<TreeCase>& info) {
                           return std::string(info.param.id);
                         });

}  // namespace
}  // namespace valmoro::test
