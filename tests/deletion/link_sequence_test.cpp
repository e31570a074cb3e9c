// A target that is itself a link: every run is kept off the link's destination. Platform-free,
// so it runs in the Windows build too, where the process suites with fakes do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deletion/force_delete.h"
#include "scripted_platform.h"

namespace valmoro {
namespace {

using test::ScriptedPlatform;

ToolCommand args(const char* program, ToolArgs list) { return {program, std::move(list), {}}; }
ToolCommand text(const char* value) { return {"cmd", CommandText{value}, {}}; }

TEST(LinkSequenceTest, EveryRunStaysOffTheDestination) {
  const struct {
    bool to_folder;
    std::vector<ToolCommand> runs;  // of a call in which no attempt succeeds
  } cases[] = {
      {true,
       {
           args("attrib", {"-R", "-S", "-H", "C:\\l", "/L"}),
           args("icacls", {"C:\\l", "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"}),
           text("/c rd /q \"C:\\l\""),
       }},
      {false,
       {
           args("attrib", {"-R", "-S", "-H", "C:\\l", "/L"}),
           args("icacls", {"C:\\l", "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"}),
           text("/c del /f /q \"C:\\l\""),
           text("/c del /f /q /a \"C:\\l\""),
           args("powershell",
                {"-NoProfile", "-Command", "Remove-Item -LiteralPath 'C:\\l' -Force"}),
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to_folder ? "link to a folder" : "link to a file");
    ScriptedPlatform script;
    script.folder = c.to_folder;
    DeletionPlatform platform = script.platform();
    platform.is_link = [](const std::string&) { return true; };
    const DeleteOutcome outcome = force_delete("C:\\l", platform);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(script.runs, c.runs);
    // The only attempt of a folder link names the error entry.
    if (c.to_folder) {
      EXPECT_NE(outcome.msg.find("\n[cmd rd] 未知错误\n"), std::string::npos);
    }
  }
}

TEST(LinkSequenceTest, ALinkGoneAfterItsAttemptIsSuccess) {
  ScriptedPlatform script;
  script.folder = true;
  script.gone_after_run = 2;  // attrib, icacls, then the rd that removes the link
  DeletionPlatform platform = script.platform();
  platform.is_link = [](const std::string&) { return true; };
  const DeleteOutcome outcome = force_delete("C:\\l", platform);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.msg, "删除成功！");
  EXPECT_EQ(script.runs.size(), 3u);
}

}  // namespace
}  // namespace valmoro
