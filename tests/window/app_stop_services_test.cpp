// Services that hold a surviving target: which are in the close question, what yes and no do,
// and that every service stopped is started again whatever the deletion gives. The deleter and
// the service manager are scripted; the platform's own has a test under Wine.
#include <stdexcept>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace valmoro::test {
namespace {

const char* const kTyped = "T:\\work\\locked.txt";
const char* const kCloseTitle = "关闭占用程序";

Service service(const char* name, const char* display, std::uint32_t pid) {
  return {name, display, pid, true, false};
}

const Service kSpooler = service("Spooler", "Print Spooler", 900);
const Service kIndexer = service("WSearch", "Windows Search", 901);

// A process that runs services, as the lookup names it.
Holder host(std::uint32_t pid, std::vector<Service> services) {
  Holder holder{"svchost.exe", pid};
  holder.services = std::move(services);
  return holder;
}

class AppStopServicesTest : public AppTest {
 protected:
  void build_scripted() {
    script();
    build_app();
  }
  // Each case of a table starts with nothing recorded.
  void forget_the_last_case() {
    questions.clear();
    events.clear();
    deleted.clear();
  }
  // Programs are asked as `askable_pids` says; services stop unless in `refusing`, and start
  // again unless in `failing_start` (with that message) or `throwing_start`.
  void script() {
    close.askable = [this](const std::vector<Holder>& holders) {
      std::vector<Holder> result;
      for (const Holder& h : holders) {
        if (askable_pids.count(h.pid) != 0) result.push_back(h);
      }
      return result;
    };
    close.ask = [this](const std::vector<Holder>& holders) {
      events.push_back("ask " + std::to_string(holders.size()));
    };
    close.wait = [this](const std::vector<Holder>&, HolderClose::Deadline deadline) {
      events.push_back("wait");
      deadlines.push_back(deadline);
    };
    close.stop_services = [this](const std::vector<Service>& services,
                                 HolderClose::Deadline deadline) {
      deadlines.push_back(deadline);
      std::vector<Service> stopped;
      for (const Service& s : services) {
        events.push_back("stop " + s.name);
        if (refusing.count(s.name) == 0) stopped.push_back(s);
      }
      return stopped;
    };
    close.start_service = [this](const Service& s) -> std::string {
      events.push_back("start " + s.name);
      if (throwing_start.count(s.name) != 0) throw std::runtime_error("start broke");
      return failing_start.count(s.name) != 0 ? "服务没有及时响应启动或控制请求。" : "";
    };
    restart.available = [] { return true; };
    restart.still_there = [](const std::string&, const std::optional<FileIdentity>&) {
      return true;
    };
    restart.schedule = [](const std::string&, bool) { return RestartSchedule{true, 1, ""}; };
  }
  // The App with a deleter that records each run among the events, and whose second run throws
  // with `second_throws`.
  void build_app() {
    AppOptions options;
    options.deleter = [this](std::string_view path, const StepReport&) -> DeleteOutcome {
      events.push_back("delete");
      deleted.emplace_back(path);
      if (deleted.size() == 2 && second_throws) throw std::runtime_error("deletion broke");
      DeleteOutcome outcome = outcomes.empty() ? next_outcome : outcomes.front();
      if (!outcomes.empty()) outcomes.pop_front();
      return outcome;
    };
    build(std::move(options));
  }

  void press(std::vector<bool> replies) {
    answers.assign(replies.begin(), replies.end());
    set_field(kTyped);
    press_delete();
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> result;
    for (const Box& box : questions) result.push_back(box.title);
    return result;
  }

  std::set<std::uint32_t> askable_pids;
  std::set<std::string> refusing;
  std::set<std::string> failing_start;
  std::set<std::string> throwing_start;
  bool second_throws = false;
  std::vector<std::string> events;
  std::vector<HolderClose::Deadline> deadlines;  // of each stop and wait, in their order
};

// Only a service that accepts a stop, that no running service depends on and that Windows does
// not need is in the question, named by its display and service names, with the programs.
TEST_F(AppStopServicesTest, TheQuestionNamesTheServicesThatMayBeStopped) {
  Service no_stop = service("NoStop", "Takes no stop", 902);
  no_stop.accepts_stop = false;
  Service depended = service("Base", "Depended on", 902);
  depended.running_dependents = true;
  const Service essential = service("rpcss", "Remote Procedure Call (RPC)", 902);
  const std::string head = std::string("现在无法删除:\n\n") + kTyped + "\n\n";
  const std::string services_head = "将停止并在删除后重新启动的服务:\n";
  const struct {
    const char* id;
    std::vector<Holder> holders;
    std::string question;  // empty: no close question
  } cases[] = {
      {"services alone",
       {host(900, {kSpooler}), host(901, {kIndexer})},
       head + services_head +
           "服务「Print Spooler」（Spooler，进程 900）\n服务「Windows Search」（WSearch，进程 901）"
           "\n\n是否停止这些服务，然后再删除？删除后它们会重新启动。"},
      {"with a program",
       {{"notepad.exe", 8}, host(900, {kSpooler})},
       head + "正在使用它的程序:\nnotepad.exe（进程 8）\n\n" + services_head +
           "服务「Print Spooler」（Spooler，进程 900）\n\n"
           "是否让这些程序关闭、停止这些服务，然后再删除？关闭前程序可以保存未保存的内容，"
           "服务会在删除后重新启动。"},
      {"only those of a process that may be stopped",
       {host(902, {no_stop, depended, essential, service("Mine", "我的服务", 902)})},
       head + services_head +
           "服务「我的服务」（Mine，进程 "
           "902）\n\n是否停止这些服务，然后再删除？删除后它们会重新启动。"},
      {"none that may be stopped", {host(902, {no_stop, depended, essential})}, ""},
  };
  askable_pids = {8};
  build_scripted();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    forget_the_last_case();
    next_outcome = survived({.holders = c.holders});
    press({true, false, false});
    if (c.question.empty()) {
      EXPECT_EQ(titles(), (std::vector<std::string>{"确认删除", "重启时删除"}));
    } else {
      ASSERT_EQ(titles(), (std::vector<std::string>{"确认删除", kCloseTitle, "重启时删除"}));
      EXPECT_EQ(questions[1].message, c.question);
    }
    // The restart question names the services as the failure does.
    EXPECT_NE(questions.back().message.find("服务「"), std::string::npos);
    EXPECT_EQ(events, std::vector<std::string>{"delete"});
  }
}

// On yes: the programs are asked, the services stopped, the programs waited for, the deletion
// runs again, and then every service that stopped is started again, whatever that deletion gave;
// the outcome says of each whether it runs again. One that would not stop is not started, and
// the restart question follows as for a program that would not close.
TEST_F(AppStopServicesTest, YesStopsDeletesAgainAndStartsEveryStoppedServiceAgain) {
  const std::vector<Holder> holders = {{"notepad.exe", 8}, host(900, {kSpooler, kIndexer})};
  const struct {
    const char* id;
    DeleteOutcome again;
    bool throws;
    std::set<std::string> refusing;
    std::set<std::string> failing_start;
    std::set<std::string> throwing_start;
    std::vector<std::string> events;
    std::string result;
    const char* colour;
    std::vector<std::string> titles;
  } cases[] = {
      {"green",
       {true, "删除成功！"},
       false,
       {},
       {},
       {},
       {"delete", "ask 1", "stop Spooler", "stop WSearch", "wait", "delete", "start Spooler",
        "start WSearch"},
       "删除成功！\n\n已重新启动服务「Print Spooler」\n已重新启动服务「Windows Search」",
       "green",
       {"确认删除", kCloseTitle}},
      {"red, and one would not stop",
       survived({.holders = {host(901, {kIndexer})}, .msg = "删除失败！\n\n再次失败"}),
       false,
       {"WSearch"},
       {},
       {},
       {"delete", "ask 1", "stop Spooler", "stop WSearch", "wait", "delete", "start Spooler"},
       "删除失败！\n\n再次失败\n\n已重新启动服务「Print Spooler」",
       "red",
       {"确认删除", kCloseTitle, "重启时删除"}},
      {"the deletion throws",
       {true, "删除成功！"},
       true,
       {},
       {},
       {},
       {"delete", "ask 1", "stop Spooler", "stop WSearch", "wait", "delete", "start Spooler",
        "start WSearch"},
       std::string(kFailure) +
           "\n\n已重新启动服务「Print Spooler」\n已重新启动服务「Windows Search」\n\n"
           "内部错误: deletion broke",
       "red",
       {"确认删除", kCloseTitle}},
      {"a start fails and one throws",
       {true, "删除成功！"},
       false,
       {},
       {"Spooler"},
       {"WSearch"},
       {"delete", "ask 1", "stop Spooler", "stop WSearch", "wait", "delete", "start Spooler",
        "start WSearch"},
       "删除成功！\n\n无法重新启动服务「Print Spooler」: 服务没有及时响应启动或控制请求。\n"
       "无法重新启动服务「Windows Search」: 内部错误: start broke",
       "green",
       {"确认删除", kCloseTitle}},
  };
  askable_pids = {8};
  build_scripted();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    forget_the_last_case();
    refusing = c.refusing;
    failing_start = c.failing_start;
    throwing_start = c.throwing_start;
    second_throws = c.throws;
    outcomes = {survived({.holders = holders}), c.again};
    press({true, true, false});
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(result(), c.result);
    EXPECT_EQ(colour(), c.colour);
    EXPECT_EQ(titles(), c.titles);
    EXPECT_FALSE(delete_button_disabled());
  }
}

// The services stop while the programs close: both end by one deadline, so a yes is waited for
// the bound once, not once for the services and again for the programs.
TEST_F(AppStopServicesTest, TheServicesAndTheProgramsShareOneBound) {
  askable_pids = {8};
  build_scripted();
  outcomes = {survived({.holders = {{"notepad.exe", 8}, host(900, {kSpooler})}}),
              {true, "删除成功！"}};
  const auto pressed = std::chrono::steady_clock::now();
  press({true, true});
  ASSERT_EQ(deadlines.size(), 2u);
  EXPECT_EQ(deadlines[0], deadlines[1]);
  EXPECT_GE(deadlines[0], pressed + kHolderCloseBound);
  EXPECT_LE(deadlines[0], std::chrono::steady_clock::now() + kHolderCloseBound);
}

// A wait for the programs that throws, after the services stopped, has a bug: it shows below
// the outcome, nothing is deleted again, and the services run again all the same.
TEST_F(AppStopServicesTest, ServicesStartAgainAlsoWhenTheWaitThrows) {
  askable_pids = {8};
  script();
  close.wait = [](const std::vector<Holder>&, HolderClose::Deadline) {
    throw std::runtime_error("wait failed");
  };
  build_app();
  next_outcome = survived({.holders = {{"notepad.exe", 8}, host(900, {kSpooler})}});
  press({true, true});
  EXPECT_EQ(events, (std::vector<std::string>{"delete", "ask 1", "stop Spooler", "start Spooler"}));
  EXPECT_EQ(result(),
            std::string(kFailure) + "\n\n已重新启动服务「Print Spooler」\n\n内部错误: wait failed");
}

// No stops nothing, and the restart question follows.
TEST_F(AppStopServicesTest, NoStopsNothing) {
  build_scripted();
  next_outcome = survived({.holders = {host(900, {kSpooler})}});
  press({true, false, false});
  EXPECT_EQ(titles(), (std::vector<std::string>{"确认删除", kCloseTitle, "重启时删除"}));
  EXPECT_EQ(events, std::vector<std::string>{"delete"});
}

}  // namespace
}  // namespace valmoro::test
