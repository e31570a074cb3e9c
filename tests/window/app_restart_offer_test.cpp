// The offer to delete at the next restart, after a target survived every attempt: the
// question, what yes and no do, and every case where nothing is asked. The deleter and the
// scheduler are scripted; the platform's own scheduler has tests of its own.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"

namespace valmoro::test {
namespace {

struct Scheduled {
  std::string target;
  bool is_dir;
  bool operator==(const Scheduled&) const = default;
};

// What stayed goes once its holders close it: nothing to schedule.
DeleteOutcome marked_for_deletion(DeleteOutcome outcome) {
  outcome.nothing_to_schedule = true;
  return outcome;
}

class AppRestartOfferTest : public AppTest {
 protected:
  // A scheduler that can, whose target is still there, and that answers `reply`.
  void build_offering(RestartSchedule reply = {true, 1, ""}) {
    restart.available = [this] {
      ++availability_asked;
      return available;
    };
    restart.still_there = [this](const std::string& target,
                                 const std::optional<FileIdentity>& entry) {
      still_there_asked.push_back(target);
      entries_asked.push_back(entry);
      return still_there;
    };
    restart.schedule = [this, reply](const std::string& target, bool is_dir) {
      scheduled.push_back({target, is_dir});
      if (throws) throw std::runtime_error("调度出错");
      return reply;
    };
    build();
  }

  void expect_idle() {
    EXPECT_FALSE(delete_button_disabled());
    EXPECT_EQ(tk({app->result_text, "cget", "-state"}), "disabled");
  }

  bool available = true;
  bool still_there = true;
  bool throws = false;
  int availability_asked = 0;
  std::vector<std::string> still_there_asked;
  std::vector<std::optional<FileIdentity>> entries_asked;
  std::vector<Scheduled> scheduled;
};

TEST_F(AppRestartOfferTest, TheQuestionShowsThePathAsTypedAndTheHoldersBetween) {
  struct Case {
    std::vector<Holder> holders;
    const char* between;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"notepad.exe", 1234}}, "正在使用它的程序:\nnotepad.exe（进程 1234）\n\n"},
      {{{"notepad.exe", 1234}, {"编辑器.exe", 77}},
       "正在使用它的程序:\nnotepad.exe（进程 1234）\n编辑器.exe（进程 77）\n\n"},
  };
  build_offering();
  for (const Case& c : cases) {
    questions.clear();
    // The queries got the \\?\ form; the question shows what the user typed, trimmed.
    next_outcome = survived({"\\\\?\\T:\\work\\locked.txt.", false, c.holders});
    set_field(" \tT:/work/locked.txt.\u3000");
    press_delete();
    ASSERT_EQ(questions.size(), 2u) << c.holders.size();
    EXPECT_EQ(questions[1].title, "重启时删除");
    EXPECT_EQ(questions[1].message, std::string("现在无法删除:\n\nT:/work/locked.txt.\n\n") +
                                        c.between + "是否在下次重启电脑时删除它？");
  }
  EXPECT_EQ(still_there_asked, std::vector<std::string>(3, "\\\\?\\T:\\work\\locked.txt."));
  EXPECT_EQ(entries_asked, std::vector<std::optional<FileIdentity>>(3, kSurvivor));
}

// The holder lines are the failure message's own: at most ten, then the count.
TEST_F(AppRestartOfferTest, ManyHoldersStandInTheQuestionAsInTheMessage) {
  std::vector<Holder> holders;
  for (std::uint32_t pid = 1; pid <= 11; ++pid) holders.push_back({"p.exe", pid});
  build_offering();
  next_outcome = survived({"T:\\work\\locked.txt", false, holders});
  set_field("T:\\work\\locked.txt");
  press_delete();
  ASSERT_EQ(questions.size(), 2u);
  std::string lines = "正在使用它的程序:";
  for (int pid = 1; pid <= 10; ++pid) lines += "\np.exe（进程 " + std::to_string(pid) + "）";
  EXPECT_EQ(questions[1].message, "现在无法删除:\n\nT:\\work\\locked.txt\n\n" + lines +
                                      "\n……共 11 个程序\n\n是否在下次重启电脑时删除它？");
}

TEST_F(AppRestartOfferTest, YesSchedulesTheSurvivingTargetAndTheOutcomeStaysRed) {
  struct Case {
    const char* target;
    bool is_dir;
  };
  const Case cases[] = {{"\\\\?\\T:\\work\\nul", false}, {"T:\\work\\folder", true}};
  build_offering();
  for (const Case& c : cases) {
    scheduled.clear();
    next_outcome = survived({c.target, c.is_dir});
    set_field("T:\\typed");
    press_delete();
    EXPECT_EQ(scheduled, (std::vector<Scheduled>{{c.target, c.is_dir}}));
    EXPECT_EQ(result(), std::string(kFailure) + "\n\n已安排在下次重启电脑时删除。");
    EXPECT_EQ(colour(), "red");
    EXPECT_TRUE(all_in_colour());
    EXPECT_EQ(field(), "T:\\typed");
    expect_idle();
  }
}

TEST_F(AppRestartOfferTest, AFailurePartWaySaysWhyAndHowManyWereScheduled) {
  build_offering({false, 3, "拒绝访问。"});
  next_outcome = survived({"T:\\work\\folder", true});
  set_field("T:\\work\\folder");
  press_delete();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(result(), std::string(kFailure) +
                          "\n\n无法安排重启时删除:\n拒绝访问。\n已安排 3 项，其余未安排。");
  EXPECT_EQ(colour(), "red");
  EXPECT_TRUE(all_in_colour());
  expect_idle();
}

TEST_F(AppRestartOfferTest, ASchedulerThatThrowsIsReportedAndTheWindowGoesIdle) {
  build_offering();
  throws = true;
  next_outcome = survived({"T:\\work\\locked.txt"});
  set_field("T:\\work\\locked.txt");
  press_delete();
  EXPECT_EQ(result(), std::string(kFailure) + "\n\n内部错误: 调度出错");
  EXPECT_EQ(colour(), "red");
  expect_idle();
}

TEST_F(AppRestartOfferTest, NoChangesNothing) {
  build_offering();
  next_outcome = survived({"T:\\work\\locked.txt", false, {{"notepad.exe", 1234}}});
  answers = {true, false};
  set_field("T:\\work\\locked.txt");
  press_delete();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_TRUE(scheduled.empty());
  EXPECT_EQ(result(), kFailure);
  EXPECT_EQ(colour(), "red");
  EXPECT_EQ(field(), "T:\\work\\locked.txt");
  expect_idle();
}

// Only the confirmation is asked, and nothing is scheduled, for every outcome without a
// surviving target, for a target gone by now, and where the platform cannot schedule.
TEST_F(AppRestartOfferTest, NeverAskedWhereThereIsNothingToOffer) {
  struct Case {
    const char* name;
    DeleteOutcome outcome;
    bool available;
    bool still_there;
  };
  const Case cases[] = {
      {"success", {true, "删除成功！"}, true, true},
      {"not found", {false, "找不到目标:\nT:\\work\\x"}, true, true},
      {"refused", {false, "不能强制删除整个磁盘或共享的根目录:\nT:\\"}, true, true},
      {"gone by now", survived({"T:\\work\\x"}), true, false},
      {"platform cannot", survived({"T:\\work\\x"}), false, true},
      {"marked for deletion already", marked_for_deletion(survived({"T:\\work\\x"})), true, true},
  };
  build_offering();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions.clear();
    next_outcome = c.outcome;
    available = c.available;
    still_there = c.still_there;
    set_field("T:\\work\\x");
    press_delete();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "确认删除");
    EXPECT_EQ(result(), c.outcome.msg);
    expect_idle();
  }
  EXPECT_TRUE(scheduled.empty());
  // Without a surviving target neither the platform nor the file system is asked.
  EXPECT_EQ(availability_asked, 2);
  EXPECT_EQ(still_there_asked.size(), 1u);

  // An empty field asks nothing at all.
  questions.clear();
  set_field("  ");
  press_delete();
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(warnings.size(), 1u);
}

// An App given no restart deletion (every call site before it existed) never offers one.
TEST_F(AppRestartOfferTest, AnAppWithoutARestartDeletionNeverOffersOne) {
  build();
  next_outcome = survived({"T:\\work\\locked.txt", false, {{"notepad.exe", 1234}}});
  set_field("T:\\work\\locked.txt");
  press_delete();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(result(), kFailure);
  expect_idle();
}

}  // namespace
}  // namespace valmoro::test
