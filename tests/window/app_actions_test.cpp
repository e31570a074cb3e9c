// The handlers behind the buttons, driven through Tk's own button invocation.
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "window/step_label.h"

namespace valmoro::test {
namespace {

TEST_F(AppTest, BlankFieldWarnsAndAsksNothing) {
  build();
  for (const char* blank : {"", "   ", "\t\u3000\n ", "\"\"", " \" \u3000\" "}) {
    warnings.clear();
    set_field(blank);
    press_delete();
    ASSERT_EQ(warnings.size(), 1u) << '"' << blank << '"';
    EXPECT_EQ(warnings[0].title, "提示");
    EXPECT_EQ(warnings[0].message, "请先选择或拖入要删除的路径");
  }
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(deleted.empty());
}

// The confirmation shows the one target that will go, and the deleter gets that same text: the
// field trimmed and without its quotes, except where trimming would name another entry.
TEST_F(AppTest, ConfirmationShowsTheExactTargetThatTheDeleterGets) {
  struct Case {
    const char* field;
    std::set<std::string> entries;
    const char* target;
  };
  const Case cases[] = {
      {" \t\"C:/My Files/a.txt\"\u3000\n", {}, "C:/My Files/a.txt"},
      {"\"C:\\ws\\trail \"", {}, "C:\\ws\\trail "},
      {"T:\\ws\\\u3000", {"T:\\ws\\\u3000", "T:\\ws"}, "T:\\ws\\\u3000"},
      // Nothing of that name: still never the folder above.
      {"T:\\ws\\\u3000", {"T:\\ws"}, "T:\\ws\\\u3000"},
      {"T:\\ws\\ ", {"\\\\?\\T:\\ws\\ "}, "T:\\ws\\ "},
      {"T:\\ws\\资料\u3000", {"T:\\ws\\资料\u3000", "T:\\ws\\资料"}, "T:\\ws\\资料\u3000"},
      {"T:\\ws\\x\u2029", {"T:\\ws\\x\u2029", "T:\\ws\\x"}, "T:\\ws\\x\u2029"},
      // A stray blank after a name that exists without it is trimmed away as ever.
      {"T:\\ws\\报告.docx ", {"T:\\ws\\报告.docx"}, "T:\\ws\\报告.docx"},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    questions.clear();
    deleted.clear();
    entries = c.entries;
    set_field(c.field);
    press_delete();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "确认删除");
    EXPECT_EQ(questions[0].message,
              std::string("确定要强制删除吗？\n\n") + c.target + "\n\n此操作不可恢复！");
    EXPECT_EQ(deleted, std::vector<std::string>{c.target});
  }
  EXPECT_TRUE(warnings.empty());
}

// The field is looked at only where trimming took something off its end, and then once.
TEST_F(AppTest, OnlyATrimmedEndIsLookedUp) {
  build();
  set_field(" C:\\ws\\a.txt");
  press_delete();
  EXPECT_EQ(looked_up, std::vector<std::string>{});
  set_field("C:\\ws\\a.txt\u3000");
  press_delete();
  EXPECT_EQ(looked_up, std::vector<std::string>{"C:\\ws\\a.txt\u3000"});
  EXPECT_EQ(deleted, (std::vector<std::string>{"C:\\ws\\a.txt", "C:\\ws\\a.txt"}));
}

TEST_F(AppTest, AnsweringNoChangesNothing) {
  build();
  next_outcome = {false, kFailure};
  set_field("C:/keep");
  press_delete();  // leaves an earlier outcome in the result area
  answer_yes = false;
  press_delete();
  EXPECT_EQ(deleted.size(), 1u);
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(field(), "C:/keep");
  EXPECT_EQ(result(), kFailure);
  EXPECT_EQ(colour(), "red");
  EXPECT_FALSE(delete_button_disabled());
}

// Each outcome replaces the whole result area in its colour; the field empties only on
// success. Run in sequence, so the single tag is seen recoloured both ways.
TEST_F(AppTest, OutcomeIsShownInItsColourAndOnlySuccessEmptiesTheField) {
  struct Case {
    DeleteOutcome outcome;
    const char* colour;
    const char* field_after;
  };
  const Case cases[] = {
      {{false, kFailure}, "red", "C:/target"},
      {{true, "删除成功！"}, "green", ""},
      {{false, "找不到目标:\nC:/target"}, "red", "C:/target"},
  };
  build();
  for (const Case& c : cases) {
    set_field("C:/target");
    next_outcome = c.outcome;
    press_delete();
    EXPECT_EQ(result(), c.outcome.msg);
    EXPECT_EQ(colour(), c.colour);
    EXPECT_TRUE(all_in_colour());
    EXPECT_EQ(tk({app->result_text, "cget", "-state"}), "disabled");
    EXPECT_EQ(field(), c.field_after);
    EXPECT_FALSE(delete_button_disabled());
  }
}

// Looked at from the Tk thread while each deleter is held on the worker.
TEST_F(AppTest, ButtonIsDisabledOnlyWhileTheDeleterRuns) {
  Gate gates[2];
  int runs = 0;
  build({.deleter = [&](std::string_view, const StepReport&) {
    gates[runs++].arrive_and_wait();
    return DeleteOutcome{true, "删除成功！"};
  }});
  for (int i = 0; i < 2; ++i) {
    set_field(i == 0 ? "C:/a" : "C:/b");
    EXPECT_FALSE(delete_button_disabled());
    start_delete();
    gates[i].wait_arrived();
    EXPECT_TRUE(delete_button_disabled());
    // The previous outcome stays while the next one runs.
    EXPECT_EQ(result(), i == 0 ? "" : "删除成功！");
    gates[i].open();
    wait_for_deletion_end();
    EXPECT_FALSE(delete_button_disabled());
  }
  EXPECT_EQ(runs, 2);
}

// Before the deletion starts, the events already waiting are served (the disabled button is
// drawn among them); before the press nothing serves them. The test serves nothing itself
// until it has looked.
TEST_F(AppTest, PendingEventsAreServedBeforeTheDeleterRuns) {
  Gate gate;
  build({.deleter = [&](std::string_view, const StepReport&) {
    gate.arrive_and_wait();
    return DeleteOutcome{true, "删除成功！"};
  }});
  root.set_var("::pending_served", "no");
  tk({"after", 0, "set ::pending_served yes"});
  set_field("C:/a");
  EXPECT_EQ(root.get_var("::pending_served"), "no");
  start_delete();
  EXPECT_EQ(root.get_var("::pending_served"), "yes");
  gate.wait_arrived();
  gate.open();
  wait_for_deletion_end();
}

TEST_F(AppTest, ADeleterThatThrowsStillReturnsTheWindowToIdle) {
  build({.deleter = [](std::string_view, const StepReport&) -> DeleteOutcome {
    throw std::runtime_error("无法启动 cmd");
  }});
  set_field("C:/a");
  press_delete();
  EXPECT_EQ(result(), "内部错误: 无法启动 cmd");
  EXPECT_EQ(colour(), "red");
  EXPECT_FALSE(delete_button_disabled());
  EXPECT_EQ(tk({app->result_text, "cget", "-state"}), "disabled");
  EXPECT_EQ(field(), "C:/a");
}

// The end of a deletion fails on the Tk thread (the button refuses its idle text): the bug
// reaches the background error handler, the window is idle all the same, and the next
// deletion runs.
TEST_F(AppTest, AnEndThatThrowsStillReturnsTheWindowToIdle) {
  std::vector<std::string> runs;
  build({.deleter = [&](std::string_view target, const StepReport&) {
    runs.emplace_back(target);
    return DeleteOutcome{true, "删除成功！"};
  }});
  tk({"proc", "record_bgerror", "message options", "lappend ::bgerrors $message"});
  tk({"interp", "bgerror", "", "record_bgerror"});
  root.set_var("bgerrors", "");
  root.set_var("idle_text", kDeleteButtonText);
  tk({"rename", app->btn_delete, "::real_delete_button"});
  tk({"proc", app->btn_delete, "args",
      "if {[lrange $args 0 1] eq {configure -text} && [lindex $args 2] eq $::idle_text} {\n"
      "  error 按钮坏了\n"
      "}\n"
      "::real_delete_button {*}$args"});
  for (const char* path : {"C:/a", "C:/b"}) {
    set_field(path);
    press_delete();
    EXPECT_FALSE(delete_button_disabled()) << path;
    EXPECT_FALSE(app->deleting()) << path;
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"C:/a", "C:/b"}));
  // The handler runs once the window is idle.
  for (int i = 0; i < 2000 && root.list(root.call({"set", "bgerrors"})).size() < 2; ++i)
    serve_events_for(10);
  EXPECT_EQ(root.list(root.call({"set", "bgerrors"})),
            std::vector<std::string>(2, "内部错误: 按钮坏了"));
}

TEST_F(AppTest, DialogsFillTheFieldAndCancellingLeavesIt) {
  build();
  struct Case {
    std::string button;
    bool cancelled;
    const char* title;
  };
  const Case cases[] = {{app->file_button, true, "选择要删除的文件"},
                        {app->folder_button, true, "选择要删除的文件夹"},
                        {app->file_button, false, "选择要删除的文件"},
                        {app->folder_button, false, "选择要删除的文件夹"}};
  for (const Case& c : cases) {
    dialog_titles.clear();
    set_field("C:/before");
    file_choice = folder_choice = std::nullopt;
    if (!c.cancelled) file_choice = folder_choice = "C:/Users/chosen dir/a b.txt";
    tk({c.button, "invoke"});
    ASSERT_EQ(dialog_titles.size(), 1u);
    EXPECT_EQ(dialog_titles[0], c.title);
    EXPECT_EQ(field(), c.cancelled ? "C:/before" : "C:/Users/chosen dir/a b.txt") << c.title;
  }
  EXPECT_TRUE(deleted.empty());
}

// Paths travel as values: Tcl syntax, unbalanced braces, backslashes and characters beyond
// the BMP reach the box, the deleter and the result area exactly as chosen, and run nothing.
TEST_F(AppTest, PathsWithTclSyntaxAreOnlyText) {
  const std::string dir =
      ::testing::TempDir() + "valmoro_app_tcl_" + std::to_string(std::random_device{}());
  // The folder exists, so a path that ran as a script really would leave the witness.
  std::filesystem::create_directories(dir);
  const std::string planted = dir + "/pwned";
  const std::string paths[] = {
      "C:/x/[exec touch " + planted + "]",
      "$env(HOME)/[set ::planted 1]",
      "C:/x/{unbalanced \\\"q\" ;exit",
      "C:/数据/😀 ü\\日志.txt",
  };
  build({.deleter = [&](std::string_view path, const StepReport&) {
    deleted.emplace_back(path);
    return DeleteOutcome{false, "找不到目标:\n" + std::string(path)};
  }});
  for (const std::string& path : paths) {
    file_choice = path;
    tk({app->file_button, "invoke"});
    EXPECT_EQ(field(), path);
    press_delete();
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().message, "确定要强制删除吗？\n\n" + path + "\n\n此操作不可恢复！");
    ASSERT_FALSE(deleted.empty());
    EXPECT_EQ(deleted.back(), path);
    EXPECT_EQ(result(), "找不到目标:\n" + path);
    EXPECT_EQ(field(), path);
  }
  EXPECT_EQ(deleted.size(), std::size(paths));
  EXPECT_EQ(tk({"info", "exists", "::planted"}), "0");
  EXPECT_FALSE(std::filesystem::exists(planted));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace valmoro::test
