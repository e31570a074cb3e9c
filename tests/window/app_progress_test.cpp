// The window while a deletion runs on its worker: the real force_delete with slow fakes (each
// run waits, a recursive takeown writes a line per entry at a pace), the labels on the button,
// the field, a close, and a repaint after the window was covered.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../deletion/failure_text.h"
#include "../deletion/own_removal_stand_ins.h"
#include "app_fixture.h"
#include "deletion/deletion_platform.h"
#include "fake_tools.h"
#include "screen_pixels.h"
#include "window/step_label.h"

namespace valmoro::test {
namespace {

namespace fs = std::filesystem;

class AppProgressTest : public AppTest {
 protected:
  void SetUp() override { build({.platform = native_platform()}); }

  // `files` files spread over ten folders.
  fs::path make_tree(const std::string& name, int files) {
    const fs::path tree = fakes.work() / name;
    for (int i = 0; i < files; ++i) {
      const fs::path folder = tree / ("d" + std::to_string(i % 10));
      fs::create_directories(folder);
      std::ofstream(folder / ("f" + std::to_string(i))) << i;
    }
    return tree;
  }

  // Serves events until `label` is on the button (or the deletion ended).
  void wait_for_label(const std::string& label) {
    while (app->deleting() && delete_button_text() != label) Tcl_DoOneEvent(TCL_ALL_EVENTS);
  }

  // Each label the button showed, in order, until the deletion ended; checks on the way that
  // the button stayed disabled and kept its width. `runs_seen` gets, for each label, how many
  // tools had started when it first showed: a label shown while its step runs comes before
  // the later tools.
  std::vector<std::string> labels_to_the_end() {
    std::vector<std::string> labels = {delete_button_text()};
    tk({"update", "idletasks"});
    const std::string width = tk({"winfo", "reqwidth", app->btn_delete});
    wait_for_deletion_end([&] {
      const std::string label = delete_button_text();
      if (label != labels.back()) {
        labels.push_back(label);
        runs_seen.emplace(label, fakes.calls().size());
      }
      if (app->deleting()) {
        EXPECT_TRUE(delete_button_disabled()) << label;
      }
      EXPECT_EQ(tk({"winfo", "reqwidth", app->btn_delete}), width) << label;
    });
    labels.push_back(delete_button_text());
    return labels;
  }

  // The labels without their counts, each once in a row, without the idle text at either end.
  static std::vector<std::string> names_of(const std::vector<std::string>& labels) {
    std::vector<std::string> names;
    for (const std::string& label : labels) {
      const std::string name = label.substr(0, label.find(' ', label.find("…")));
      if (name == kDeleteButtonText || (!names.empty() && names.back() == name)) continue;
      names.push_back(name);
    }
    return names;
  }

  // Once "." is destroyed, Tk's commands (winfo among them) answer no more; its own goes.
  bool exists(const std::string& widget) { return tk({"info", "commands", widget}) == widget; }

  FakeTools fakes;
  std::map<std::string, std::size_t> runs_seen;
};

TEST_F(AppProgressTest, LabelsNameEachStepInOrderAndTheCountRises) {
  const fs::path tree = make_tree("tree", 200);
  fakes.pace(150, 3);
  set_field(tree.string());
  start_delete();
  EXPECT_TRUE(app->deleting());  // the handler has returned while the deletion runs
  const std::vector<std::string> labels = labels_to_the_end();

  EXPECT_EQ(names_of(labels),
            (std::vector<std::string>{"正在检查…", "正在清除属性…", "正在获取所有权…",
                                      "正在设置权限…", "正在删除…"}));
  // takeown's lines against the walk's 210 entries and the folder itself; the fake icacls,
  // like the real one under /Q, writes none.
  std::vector<int> counts;
  const std::regex counted("正在获取所有权… (\\d+)/211");
  for (const std::string& label : labels) {
    std::smatch m;
    if (std::regex_match(label, m, counted)) counts.push_back(std::stoi(m[1]));
  }
  ASSERT_GE(counts.size(), 2u);
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LT(counts[i - 1], counts[i]);
  // Each shown while its own tool ran, before the next one started: attrib is run 1.
  EXPECT_LE(runs_seen["正在清除属性…"], 1u);
  EXPECT_LE(runs_seen["正在获取所有权… " + std::to_string(counts.front()) + "/211"], 2u);
  EXPECT_LE(runs_seen["正在设置权限…"], 3u);
  EXPECT_EQ(labels.back(), kDeleteButtonText);
  EXPECT_FALSE(delete_button_disabled());
  EXPECT_EQ(result(), "删除成功！");
  EXPECT_EQ(colour(), "green");
  EXPECT_EQ(field(), "");
  EXPECT_FALSE(fs::exists(tree));
}

// Valmoro's own removal stands in here: natively it would take what the tools leave.
class AppProgressOfASurvivorTest : public AppProgressTest {
 protected:
  void SetUp() override { build({.platform = own_removal_refused()}); }
};

// A file that survives: every attempt, Valmoro's own removal, then the lookup, and the failure
// text to the character.
TEST_F(AppProgressOfASurvivorTest, ASurvivingFileShowsTheAttemptsTheLookupAndTheSameFailureText) {
  fakes.plan_every_tool(FakePlan::idle());
  fakes.pace(100);
  const fs::path target = fakes.work() / "stays.txt";
  std::ofstream(target) << "x";
  set_field(target.string());
  start_delete();
  const std::vector<std::string> labels = labels_to_the_end();
  EXPECT_EQ(names_of(labels),
            (std::vector<std::string>{"正在检查…", "正在清除属性…", "正在获取所有权…",
                                      "正在设置权限…", "正在删除…", "正在查找占用的程序…"}));
  EXPECT_EQ(labels.back(), kDeleteButtonText);
  EXPECT_LE(runs_seen["正在删除…"], 4u);  // the first attempt is run 4
  EXPECT_EQ(result(), failure(target.string(), held_entry(target.string())));
  EXPECT_EQ(colour(), "red");
  EXPECT_EQ(field(), target.string());
  EXPECT_TRUE(fs::exists(target));
}

// Typing, a chosen file and a drop change the field only; the deletion goes on with its path,
// and at its end the field keeps what was put there meanwhile.
TEST_F(AppProgressTest, TheFieldTakesTypingWhileTheDeletionKeepsItsPath) {
  fakes.pace(300);
  const fs::path target = fakes.work() / "first.txt";
  std::ofstream(target) << "x";
  set_field(target.string());
  start_delete();
  wait_for_label("正在清除属性…");
  tk({"focus", "-force", app->entry});
  tk({app->entry, "icursor", "end"});
  for (const char* key : {"x", "y"})
    tk({"event", "generate", app->entry, "<KeyPress>", "-keysym", key});
  serve_events_for(50);
  EXPECT_TRUE(app->deleting());
  EXPECT_EQ(field(), target.string() + "xy");
  file_choice = "/chosen/next.txt";
  tk({app->file_button, "invoke"});
  EXPECT_EQ(field(), "/chosen/next.txt");
  app->on_drop("{/dropped/other one.txt}");
  EXPECT_EQ(field(), "/dropped/other one.txt");
  EXPECT_TRUE(app->deleting());
  wait_for_deletion_end();
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(result(), "删除成功！");
  EXPECT_EQ(field(), "/dropped/other one.txt");
  for (const std::vector<std::string>& run : fakes.log()) {
    bool names_target = false;
    for (const std::string& arg : run)
      names_target |= arg.find(target.string()) != std::string::npos;
    EXPECT_TRUE(names_target) << run.front();
  }
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

// The window manager's close during a deletion: the window stays, says so, and goes once the
// deletion has run to its end.
TEST_F(AppProgressTest, ACloseWaitsForTheEndAndThenTheWindowIsGone) {
  const fs::path tree = make_tree("tree", 50);
  fakes.pace(200);
  set_field(tree.string());
  start_delete();
  wait_for_label("正在清除属性…");
  const std::string close = tk({"wm", "protocol", ".", "WM_DELETE_WINDOW"});
  tk({"eval", close});
  // Asked while attrib runs: the rest of the sequence is still to come.
  EXPECT_LE(fakes.calls().size(), 1u);
  EXPECT_TRUE(exists("."));
  EXPECT_TRUE(app->deleting());
  std::vector<std::string> labels;
  wait_for_deletion_end([&] {
    if (exists(app->btn_delete)) labels.push_back(delete_button_text());
  });
  ASSERT_FALSE(labels.empty());
  for (const std::string& label : labels) EXPECT_EQ(label, kCloseAfterDeletionText);
  EXPECT_FALSE(exists("."));
  // Nothing was cut off: every tool of the sequence ran, and the tree is gone.
  std::vector<std::string> tools;
  for (const std::vector<std::string>& run : fakes.log()) tools.push_back(run.front());
  EXPECT_EQ(tools, (std::vector<std::string>{"attrib", "takeown", "icacls", "cmd"}));
  EXPECT_FALSE(fs::exists(tree));
}

TEST_F(AppProgressTest, ACloseWhileIdleClosesAtOnce) {
  tk({"eval", tk({"wm", "protocol", ".", "WM_DELETE_WINDOW"})});
  EXPECT_FALSE(exists("."));
}

// Covered and uncovered while the deleter is held on the worker: the server leaves the area
// to the window, and the window draws it again because its thread serves events.
TEST_F(AppTest, TheWindowIsRepaintedAfterBeingCoveredWhileADeletionRuns) {
  Gate gate;
  build({.deleter = [&](std::string_view, const StepReport&) {
    gate.arrive_and_wait();
    return DeleteOutcome{true, "删除成功！"};
  }});
  ScreenPixels screen;
  ASSERT_TRUE(screen.open());
  set_field("/somewhere/a.txt");
  start_delete();
  gate.wait_arrived();
  serve_events_for(300);
  const int x = std::stoi(tk({"winfo", "rootx", "."}));
  const int y = std::stoi(tk({"winfo", "rooty", "."}));
  const int width = std::stoi(tk({"winfo", "width", "."}));
  const int height = std::stoi(tk({"winfo", "height", "."}));
  const std::vector<unsigned long> before = screen.capture(x, y, width, height);
  ASSERT_FALSE(before.empty());

  screen.cover(x + width / 4, y + height / 4, width / 2, height / 2);
  const std::vector<unsigned long> uncovered = screen.capture(x, y, width, height);
  if (uncovered == before) GTEST_SKIP() << "the X server restored the area itself";
  serve_events_for(300);
  EXPECT_TRUE(app->deleting());
  EXPECT_TRUE(screen.capture(x, y, width, height) == before);
  gate.open();
  wait_for_deletion_end();
}

}  // namespace
}  // namespace valmoro::test
