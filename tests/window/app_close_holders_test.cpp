// Asking the holders of a surviving target to close, before the restart question: the
// question, what yes and no do, that it comes at most once a press, and when it does not come.
// The deleter and the platform's asking are scripted; the platform's own has tests of its own.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_fixture.h"

namespace valmoro::test {
namespace {

const char* const kTyped = "T:\\work\\locked.txt";
const char* const kCloseTitle = "关闭占用程序";
const char* const kAsk = "是否让这些程序关闭，然后再删除？关闭前它们可以保存未保存的内容。";

class AppCloseHoldersTest : public AppTest {
 protected:
  void build_asking() {
    script_asking();
    build();
  }
  // Holders in `askable_pids` can be asked; the restart deletion is offered and says yes.
  void script_asking() {
    close.askable = [this](const std::vector<Holder>& holders) {
      std::vector<Holder> result;
      for (const Holder& h : holders) {
        if (askable_pids.count(h.pid) != 0) result.push_back(h);
      }
      return result;
    };
    close.ask = [this](const std::vector<Holder>& holders) { asked.push_back(holders); };
    // On the worker: it waits until the window's thread has been seen serving events (or 10 s).
    close.wait = [this](const std::vector<Holder>& holders, HolderClose::Deadline) {
      waited.push_back(holders);
      waiting = true;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!served && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      waiting = false;
    };
    restart.available = [] { return true; };
    restart.still_there = [](const std::string&, const std::optional<FileIdentity>&) {
      return true;
    };
    restart.schedule = [this](const std::string& target, bool) {
      scheduled.push_back(target);
      return RestartSchedule{true, 1, ""};
    };
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> result;
    for (const Box& box : questions) result.push_back(box.title);
    return result;
  }
  // The window is served while the holders are waited for: the test's own loop, on the Tk
  // thread, sees the wait, the button disabled and naming it.
  void press_with(std::vector<bool> replies, const std::string& typed = kTyped) {
    answers.assign(replies.begin(), replies.end());
    set_field(typed);
    start_delete();
    wait_for_deletion_end([this] {
      if (!waiting || served || delete_button_text() != "正在等待程序关闭…") return;
      disabled_while_waiting = delete_button_disabled();
      served = true;
    });
  }

  std::set<std::uint32_t> askable_pids;
  std::vector<std::vector<Holder>> asked;
  std::vector<std::vector<Holder>> waited;
  std::vector<std::string> scheduled;
  bool disabled_while_waiting = false;
  std::atomic<bool> waiting{false};
  std::atomic<bool> served{false};
};

std::vector<Holder> numbered(std::uint32_t count) {
  std::vector<Holder> holders;
  for (std::uint32_t pid = 1; pid <= count; ++pid) {
    holders.push_back({"编辑器" + std::to_string(pid) + ".exe", pid});
  }
  return holders;
}

TEST_F(AppCloseHoldersTest, TheQuestionNamesOnlyTheProgramsToBeAsked) {
  std::string eleven = "正在使用它的程序:";
  for (int pid = 1; pid <= 10; ++pid) {
    eleven += "\n编辑器" + std::to_string(pid) + ".exe（进程 " + std::to_string(pid) + "）";
  }
  eleven += "\n……共 11 个程序";
  struct Case {
    const char* name;
    std::vector<Holder> holders;
    std::set<std::uint32_t> askable;
    std::string block;
  };
  const Case cases[] = {
      {"one", {{"notepad.exe", 1234}}, {1234}, "正在使用它的程序:\nnotepad.exe（进程 1234）"},
      {"two",
       {{"notepad.exe", 8}, {"编辑器.exe", 77}},
       {8, 77},
       "正在使用它的程序:\nnotepad.exe（进程 8）\n编辑器.exe（进程 77）"},
      {"eleven", numbered(11), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, eleven},
      {"a mix: a service and a program without a window are left out",
       {{"notepad.exe", 8}, {"svchost.exe", 9}, {"tray.exe", 10}, {"编辑器.exe", 77}},
       {8, 77},
       "正在使用它的程序:\nnotepad.exe（进程 8）\n编辑器.exe（进程 77）"},
  };
  build_asking();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions.clear();
    askable_pids = c.askable;
    next_outcome = survived({.holders = c.holders});
    press_with({true, false, false});
    ASSERT_EQ(titles(), (std::vector<std::string>{"确认删除", kCloseTitle, "重启时删除"}));
    EXPECT_EQ(questions[1].message,
              std::string("现在无法删除:\n\n") + kTyped + "\n\n" + c.block + "\n\n" + kAsk);
    // The restart question still names every holder.
    EXPECT_NE(questions[2].message.find(c.holders.front().image), std::string::npos);
  }
  EXPECT_TRUE(asked.empty());
}

TEST_F(AppCloseHoldersTest, YesAsksWaitsAndTheDeletionRunsAgain) {
  const std::vector<Holder> holders = {{"notepad.exe", 8}, {"tray.exe", 10}};
  const std::vector<Holder> to_ask = {{"notepad.exe", 8}};
  struct Case {
    const char* name;
    DeleteOutcome again;
    std::vector<std::string> titles;
    const char* colour;
    const char* field;
  };
  const Case cases[] = {
      {"green ends it", {true, "删除成功！"}, {"确认删除", kCloseTitle}, "green", ""},
      // The restart question names whoever holds it now, and no second close question comes
      // although notepad.exe is still named and could be asked.
      {"red brings the restart question",
       survived({.holders = {{"notepad.exe", 8}}, .msg = "删除失败！\n\n再次失败"}),
       {"确认删除", kCloseTitle, "重启时删除"},
       "red",
       kTyped},
  };
  build_asking();
  askable_pids = {8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions.clear();
    asked.clear();
    waited.clear();
    deleted.clear();
    disabled_while_waiting = false;
    served = false;
    outcomes = {survived({.holders = holders}), c.again};
    press_with({true, true, false});
    EXPECT_EQ(titles(), c.titles);
    EXPECT_EQ(asked, std::vector<std::vector<Holder>>{to_ask});
    EXPECT_EQ(waited, std::vector<std::vector<Holder>>{to_ask});
    EXPECT_TRUE(disabled_while_waiting);
    EXPECT_TRUE(served);
    // No second confirmation: the same path is deleted again.
    EXPECT_EQ(deleted, (std::vector<std::string>{kTyped, kTyped}));
    EXPECT_EQ(result(), c.again.msg);
    EXPECT_EQ(colour(), c.colour);
    EXPECT_EQ(field(), c.field);
    EXPECT_FALSE(delete_button_disabled());
  }
  const Box& restart_question = questions.back();
  EXPECT_EQ(restart_question.message, std::string("现在无法删除:\n\n") + kTyped +
                                          "\n\n正在使用它的程序:\nnotepad.exe（进程 8）\n\n"
                                          "是否在下次重启电脑时删除它？");
}

// A name that ends in U+3000, beside the same name without it: the confirmation, the close
// question and the restart question all show the one entry the field names, and both
// deletions get it.
TEST_F(AppCloseHoldersTest, EveryQuestionShowsTheConfirmedTarget) {
  const std::string target = "T:\\work\\资料\u3000";
  build_asking();
  askable_pids = {8};
  entries = {target, "T:\\work\\资料"};
  outcomes = {survived({.holders = {{"notepad.exe", 8}}}),
              survived({.holders = {{"notepad.exe", 8}}})};
  press_with({true, true, false}, target);
  ASSERT_EQ(titles(), (std::vector<std::string>{"确认删除", kCloseTitle, "重启时删除"}));
  for (const Box& box : questions)
    EXPECT_NE(box.message.find("\n\n" + target + "\n\n"), std::string::npos) << box.message;
  EXPECT_EQ(deleted, (std::vector<std::string>{target, target}));
}

TEST_F(AppCloseHoldersTest, NoAsksNoOneAndTheRestartQuestionFollows) {
  build_asking();
  askable_pids = {8};
  next_outcome = survived({.holders = {{"notepad.exe", 8}}});
  press_with({true, false, true});
  EXPECT_EQ(titles(), (std::vector<std::string>{"确认删除", kCloseTitle, "重启时删除"}));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(waited.empty());
  EXPECT_EQ(deleted.size(), 1u);
  EXPECT_EQ(scheduled, std::vector<std::string>{"\\\\?\\T:\\work\\locked.txt"});
  EXPECT_EQ(result(), std::string(kFailure) + "\n\n已安排在下次重启电脑时删除。");
  EXPECT_FALSE(delete_button_disabled());
}

// Each press may ask once: a second press asks again, as its own.
TEST_F(AppCloseHoldersTest, TheQuestionComesOncePerPress) {
  build_asking();
  askable_pids = {8};
  next_outcome = survived({.holders = {{"notepad.exe", 8}}});
  press_with({true, true, false});
  press_with({true, true, false});
  EXPECT_EQ(titles(), (std::vector<std::string>{"确认删除", kCloseTitle, "重启时删除", "确认删除",
                                                kCloseTitle, "重启时删除"}));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(deleted.size(), 4u);
}

TEST_F(AppCloseHoldersTest, NotAskedWhenNoHolderCanBeAsked) {
  struct Case {
    const char* name;
    DeleteOutcome outcome;
  };
  const Case cases[] = {
      {"only holders that cannot be asked",
       survived({.holders = {{"svchost.exe", 9}, {"tray.exe", 10}}})},
      {"no holder named", survived()},
      {"success", {true, "删除成功！"}},
      {"not found", {false, "找不到目标:\nT:\\work\\locked.txt"}},
  };
  build_asking();
  askable_pids = {8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions.clear();
    next_outcome = c.outcome;
    press_with({true, false});
    for (const Box& box : questions) EXPECT_NE(box.title, kCloseTitle);
    EXPECT_EQ(result(), c.outcome.msg);
    EXPECT_FALSE(delete_button_disabled());
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(waited.empty());
}

// Valmoro itself, running from the target, is never offered to the platform to be asked, even
// where the platform would take it: alone it brings no close question, and the restart question
// names it as itself; beside another program, only that one is asked.
TEST_F(AppCloseHoldersTest, ValmoroItselfIsNeverAskedToClose) {
  const Holder itself{"valmoro.exe", 42, true};
  const Holder editor{"notepad.exe", 8};
  std::vector<std::vector<Holder>> offered;
  script_asking();
  const auto askable = close.askable;
  close.askable = [&offered, askable](const std::vector<Holder>& holders) {
    offered.push_back(holders);
    return askable(holders);
  };
  build();
  askable_pids = {42, 8};

  next_outcome = survived({.holders = {itself}});
  press_with({true, false});
  EXPECT_EQ(titles(), (std::vector<std::string>{"确认删除", "重启时删除"}));
  EXPECT_EQ(questions.back().message,
            std::string("现在无法删除:\n\n") + kTyped +
                "\n\n正在使用它的程序:\nvalmoro.exe（进程 42，Valmoro 本身）\n\n"
                "是否在下次重启电脑时删除它？");
  EXPECT_TRUE(offered.empty());

  questions.clear();
  next_outcome = survived({.holders = {editor, itself}});
  press_with({true, false, false});
  EXPECT_EQ(titles(), (std::vector<std::string>{"确认删除", kCloseTitle, "重启时删除"}));
  EXPECT_EQ(offered, std::vector<std::vector<Holder>>{{editor}});
  EXPECT_EQ(questions[1].message, std::string("现在无法删除:\n\n") + kTyped +
                                      "\n\n正在使用它的程序:\nnotepad.exe（进程 8）\n\n" + kAsk);
}

// An App given no way to ask (every call site before it existed) never asks.
TEST_F(AppCloseHoldersTest, AnAppWithoutAWayToAskNeverAsks) {
  build();
  next_outcome = survived({.holders = {{"notepad.exe", 8}}});
  press_with({true});
  EXPECT_EQ(titles(), std::vector<std::string>{"确认删除"});
  EXPECT_EQ(deleted.size(), 1u);
}

// A wait that throws has a bug: it shows below the outcome, nothing runs again, and the window
// goes back to idle.
TEST_F(AppCloseHoldersTest, AWaitThatThrowsShowsAsAnInternalError) {
  script_asking();
  askable_pids = {8};
  close.wait = [](const std::vector<Holder>&, HolderClose::Deadline) {
    throw std::runtime_error("wait failed");
  };
  build();
  outcomes = {survived({.holders = {{"notepad.exe", 8}}}), {true, "删除成功！"}};
  press_with({true, true});
  EXPECT_EQ(deleted.size(), 1u);
  EXPECT_EQ(result(), std::string(kFailure) + "\n\n内部错误: wait failed");
  EXPECT_FALSE(delete_button_disabled());
}

}  // namespace
}  // namespace valmoro::test
