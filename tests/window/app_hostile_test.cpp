// The window against tools that fail the way real ones do, and against paths holding Tcl
// syntax from the dialogs: the real force_delete, the real runner and the emulated tools.
// Every run must end in an outcome on screen with the window idle again, and nothing but the
// target may change.
#include <filesystem>
#include <string>
#include <vector>

#include "../deletion/own_removal_stand_ins.h"
#include "app_fixture.h"
#include "deletion/deletion_platform.h"
#include "fake_tools.h"
#include "hostile_name_case.h"
#include "sandbox_snapshot.h"

namespace valmoro::test {
namespace {

// The tools alone, with Valmoro's own removal left out, so that a failure shows the last
// tool's answer; AppFaultsWhole has the whole sequence.
class AppHostileTest : public AppTest {
 protected:
  virtual bool whole_sequence() const { return false; }
  void SetUp() override {
    build({.platform = whole_sequence() ? native_platform() : tools_only()});
    make_file(fakes.work() / "sibling.txt");
    make_folder_with_file(fakes.work() / "sibling_dir");
    // Lies outside the sandbox: a tool that followed a link into it is refused and recorded.
    make_folder_with_file(destination() / "folder");
    make_file(destination() / "file.txt");
  }
  fs::path destination() const { return fakes.root() / "destination"; }

  static std::string failure_start(const std::string& target, const std::string& entry) {
    return "删除失败！\n\n目标: " + target + "\n\n错误详情:\n" + entry;
  }

  FakeTools fakes;
};

enum class Target { kFile, kFolder, kLinkToFolder, kDanglingLink };

struct Fault {
  const char* id;
  Target target;
  std::vector<std::string> removed_tools;
  std::vector<std::string> plan;
  bool ok;
  const char* entry;  // on failure: the start of the last error entry; none for "not found"
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.id; }
std::string fault_name(const ::testing::TestParamInfo<Fault>& info) { return info.param.id; }

const Fault kFaults[] = {
    {"preparation_tool_cannot_start", Target::kFile, {"takeown"}, {}, true, nullptr},
    {"delete_tools_cannot_start",
     Target::kFile,
     {"cmd", "powershell"},
     {},
     false,
     "[ps remove] 无法启动 powershell"},
    {"first_attempt_crashes", Target::kFile, {}, {"cmd 1 crash"}, true, nullptr},
    {"every_attempt_crashes", Target::kFolder, {}, {"cmd * crash"}, false, "[cmd del] 未知错误"},
    {"output_not_valid_utf8",
     Target::kFile,
     {},
     {"cmd * badbytes", "powershell * badbytes"},
     false,
     "[ps remove] \uFFFD\uFFFD bad \uFFFD\uFFFD( end"},
    {"attempts_print_nothing",
     Target::kFile,
     {},
     {"cmd * silent", "powershell * silent"},
     false,
     "[ps remove] 未知错误"},
    {"vanishes_after_existence_check", Target::kFolder, {}, {"attrib 1 vanish"}, true, nullptr},
    {"dangling_link", Target::kDanglingLink, {}, {}, false, nullptr},
    {"link_to_folder", Target::kLinkToFolder, {}, {}, true, nullptr},
};

class AppFaults : public AppHostileTest, public ::testing::WithParamInterface<Fault> {
 protected:
  // Makes the target, in the sandbox, of the kind the fault names.
  fs::path target_for(Target kind) {
    const fs::path target = fakes.work() / "target";
    switch (kind) {
      case Target::kFile:
        make_file(target);
        break;
      case Target::kFolder:
        make_folder_with_file(target);
        break;
      case Target::kLinkToFolder:
        fs::create_directory_symlink(destination() / "folder", target);
        break;
      case Target::kDanglingLink:
        fs::create_symlink(destination() / "missing", target);
        break;
    }
    return target;
  }
  // Green, the field emptied, the target gone and every other entry of the sandbox as it was.
  void expect_gone_alone(const fs::path& target, const Snapshot& others_before) {
    EXPECT_EQ(result(), "删除成功！");
    EXPECT_EQ(colour(), "green");
    EXPECT_EQ(field(), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_EQ(differences(others_before, take_snapshot(fakes.work(), target)),
              std::vector<std::string>{});
  }
  // The tools the fault takes away, and the answers it plans.
  void apply(const Fault& f) {
    for (const std::string& tool : f.removed_tools) fakes.remove_tool(tool);
    for (const std::string& line : f.plan) fakes.plan(line);
  }
};

TEST_P(AppFaults, EndInAnOutcomeWithTheWindowIdleAndOnlyTheTargetTouched) {
  const Fault& f = GetParam();
  const fs::path target = target_for(f.target);
  const Snapshot others_before = take_snapshot(fakes.work(), target);
  const Snapshot all_before = take_snapshot(fakes.work());
  const Snapshot destination_before = take_snapshot(destination());
  apply(f);

  set_field(target.string());
  press_delete();

  ASSERT_EQ(questions.size(), 1u);
  if (f.ok) {
    expect_gone_alone(target, others_before);
  } else {
    if (f.entry) {
      EXPECT_EQ(result().rfind(failure_start(target.string(), f.entry), 0), 0u) << result();
    } else {
      EXPECT_EQ(result(), "找不到目标:\n" + target.string());
      EXPECT_EQ(fakes.calls(), std::vector<std::string>{});
    }
    EXPECT_EQ(colour(), "red");
    EXPECT_EQ(field(), target.string());
    EXPECT_EQ(differences(all_before, take_snapshot(fakes.work())), std::vector<std::string>{});
  }
  EXPECT_FALSE(delete_button_disabled());
  EXPECT_EQ(differences(destination_before, take_snapshot(destination())),
            std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  for (const std::string& e : fakes.effects())
    EXPECT_EQ(e.substr(e.rfind('\t') + 1), target.string()) << e;
}

INSTANTIATE_TEST_SUITE_P(Table, AppFaults, ::testing::ValuesIn(kFaults), fault_name);

class AppFaultsWhole : public AppFaults {
 protected:
  bool whole_sequence() const override { return true; }
};

// The same faults with the whole sequence: whatever the tools leave, Valmoro's own removal
// takes, green, and nothing beside the target changes.
TEST_P(AppFaultsWhole, AnyTargetTheToolsLeaveGoesByValmorosOwnRemoval) {
  const Fault& f = GetParam();
  const fs::path target = target_for(f.target);
  const Snapshot others_before = take_snapshot(fakes.work(), target);
  const Snapshot destination_before = take_snapshot(destination());
  apply(f);

  set_field(target.string());
  press_delete();

  expect_gone_alone(target, others_before);
  EXPECT_EQ(differences(destination_before, take_snapshot(destination())),
            std::vector<std::string>{});
  EXPECT_FALSE(delete_button_disabled());
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

// A dangling link is not found, with or without the own removal: AppFaults has it.
std::vector<Fault> faults_with_a_target() {
  std::vector<Fault> faults;
  for (const Fault& f : kFaults)
    if (f.target != Target::kDanglingLink) faults.push_back(f);
  return faults;
}

INSTANTIATE_TEST_SUITE_P(Table, AppFaultsWhole, ::testing::ValuesIn(faults_with_a_target()),
                         fault_name);

// A chosen path, and the tools' output about it, reach the box and the result area as text.
// Every attempt is refused, so the outcome repeats the path. The witness lies in the sandbox
// and /bin/touch needs no search path, so an evaluated [exec ...] would leave it behind; a
// substituted $valmoro_probe would show its value instead of its name.
TEST_F(AppHostileTest, TclSyntaxFromTheDialogsIsShownAsTextAndRunsNothing) {
  ASSERT_TRUE(fs::exists("/bin/touch"));
  const fs::path witness = fakes.work() / "pwned";
  const std::string exec = "[exec /bin/touch " + witness.string() + "]";
  const std::string refusal = "denied " + exec + " $valmoro_probe";
  fakes.plan("cmd * refuse " + refusal);
  fakes.plan("powershell * refuse " + refusal);
  tk({"set", "valmoro_probe", "SUBSTITUTED"});

  struct Choice {
    bool folder;
    fs::path path;
    const char* entry_label;
  };
  const Choice choices[] = {
      {false, fakes.work() / ("a " + exec + " b"), "[ps remove] "},
      {true, fakes.work() / "$valmoro_probe $env(HOME) {x} }{ \\n [set ::planted 1]", "[cmd del] "},
  };
  for (const Choice& c : choices) make_target(c.path, c.folder);
  const Snapshot before = take_snapshot(fakes.work());

  for (const Choice& c : choices) {
    const std::string path = c.path.string();
    (c.folder ? folder_choice : file_choice) = path;
    tk({c.folder ? app->folder_button : app->file_button, "invoke"});
    ASSERT_EQ(field(), path);
    press_delete();
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().message, "确定要强制删除吗？\n\n" + path + "\n\n此操作不可恢复！");
    EXPECT_EQ(result().rfind(failure_start(path, c.entry_label + refusal), 0), 0u) << result();
    EXPECT_EQ(colour(), "red");
    EXPECT_EQ(field(), path);
    EXPECT_FALSE(delete_button_disabled());
  }
  EXPECT_EQ(questions.size(), std::size(choices));
  EXPECT_EQ(tk({"info", "exists", "::planted"}), "0");
  EXPECT_FALSE(fs::exists(witness));
  EXPECT_EQ(differences(before, take_snapshot(fakes.work())), std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace valmoro::test
