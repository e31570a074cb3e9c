// Which services may be stopped for a deletion, and how they are named: platform-free, on both
// builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_use/holder_text.h"
#include "in_use/service.h"

namespace valmoro {
namespace {

TEST(Service, MayBeStoppedOnlyWhenItAcceptsAStopHasNoRunningDependentsAndWindowsNeedsItNot) {
  const struct {
    const char* name;
    bool accepts_stop;
    bool running_dependents;
    bool may_stop;
  } cases[] = {
      {"Spooler", true, false, true},
      {"MySQL80", true, false, true},
      {"Spooler", false, false, false},
      {"Spooler", true, true, false},
      {"Spooler", false, true, false},
      // Those Windows itself runs on, in any case.
      {"RpcSs", true, false, false},
      {"rpcss", true, false, false},
      {"DcomLaunch", true, false, false},
      {"RpcEptMapper", true, false, false},
      {"LSM", true, false, false},
      {"SamSs", true, false, false},
      {"EventLog", true, false, false},
      {"PlugPlay", true, false, false},
      {"Power", true, false, false},
      {"BFE", true, false, false},
      {"MpsSvc", true, false, false},
      {"WinDefend", true, false, false},
      {"TrustedInstaller", true, false, false},
      {"wuauserv", true, false, false},
      {"UsoSvc", true, false, false},
      {"WaaSMedicSvc", true, false, false},
      {"BITS", true, false, false},
      // Names that only begin or end like one of them.
      {"RpcSs2", true, false, true},
      {"Powers", true, false, true},
      {"", true, false, true},
  };
  for (const auto& c : cases) {
    const Service service{c.name, "显示名", 7, c.accepts_stop, c.running_dependents};
    EXPECT_EQ(may_stop_service(service), c.may_stop)
        << c.name << " " << c.accepts_stop << c.running_dependents;
  }
}

TEST(Service, NamedByItsDisplayAndServiceNamesAndItsProcess) {
  const Service spooler{"Spooler", "Print Spooler", 1234, true, false};
  EXPECT_EQ(service_line(spooler), "服务「Print Spooler」（Spooler，进程 1234）");
  EXPECT_EQ(service_restart_line(spooler, ""), "已重新启动服务「Print Spooler」");
  EXPECT_EQ(service_restart_line(spooler, "拒绝访问。"),
            "无法重新启动服务「Print Spooler」: 拒绝访问。");

  // A process that runs services is named by each of them, in the count of ten lines too.
  Holder host{"svchost.exe", 900};
  host.services = {{"a", "A", 900, true, false}, {"b", "B", 900, false, false}};
  EXPECT_EQ(holder_lines({{"notepad.exe", 8}, host}),
            "正在使用它的程序:\nnotepad.exe（进程 8）\n服务「A」（a，进程 "
            "900）\n服务「B」（b，进程 900）");
  std::vector<Holder> many(5, host);
  const std::string ten = holder_lines(many);
  EXPECT_TRUE(ten.ends_with("\n服务「B」（b，进程 900）")) << ten;
  EXPECT_EQ(ten.find("……共"), std::string::npos) << ten;
  many.push_back(host);
  EXPECT_TRUE(holder_lines(many).ends_with("服务「B」（b，进程 900）\n……共 12 个程序"))
      << holder_lines(many);
}

}  // namespace
}  // namespace valmoro
