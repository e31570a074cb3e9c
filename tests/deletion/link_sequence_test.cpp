// A target that is itself a link: every run is kept off the link's destination. Platform-free,
// so it runs in the Windows build too, where the process suites with fakes do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_platform.h"
#include "typed_deletion.h"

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
           text("/d /e:on /v:off /c rd /q \"C:\\l\""),
       }},
      {false,
       {
           args("attrib", {"-R", "-S", "-H", "C:\\l", "/L"}),
           args("icacls", {"C:\\l", "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"}),
           text("/d /e:on /v:off /c del /f /q \"C:\\l\""),
           text("/d /e:on /v:off /c del /f /q /a \"C:\\l\""),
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

// "link\\" and "link/" name the link's destination to the system; the link itself goes, under
// its bare name, and the message still shows the path as typed.
TEST(LinkSequenceTest, ALinkNamedWithTrailingSeparatorsGoesAsItself) {
  const struct {
    PathSyntax syntax;
    const char* typed;
    const char* shown;
    const char* link;
  } cases[] = {
      {PathSyntax::kWindows, "C:\\l\\", "C:\\l\\", "C:\\l"},
      {PathSyntax::kWindows, "C:\\l\\\\", "C:\\l\\\\", "C:\\l"},
      {PathSyntax::kWindows, "C:\\l/", "C:\\l/", "C:\\l"},
      {PathSyntax::kWindows, " \"C:/l//\" ", "C:/l//", "C:/l"},
      {PathSyntax::kPosix, "/t/l/", "/t/l/", "/t/l"},
      {PathSyntax::kPosix, "/t/l//", "/t/l//", "/t/l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string link = c.link;
    ScriptedPlatform script;
    script.folder = true;
    DeletionPlatform platform = script.platform();
    platform.syntax = c.syntax;
    std::vector<std::string> link_queries;
    platform.is_link = [&](const std::string& path) {
      link_queries.push_back(path);
      return path == link;
    };
    const DeleteOutcome outcome = force_delete(c.typed, platform);
    const std::vector<ToolCommand> expected = {
        args("attrib", {"-R", "-S", "-H", link, "/L"}),
        args("icacls", {link, "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"}),
        {"cmd", CommandText{"/d /e:on /v:off /c rd /q \"" + link + "\""}, {}},
    };
    EXPECT_EQ(script.runs, expected);
    for (const std::string& query : script.queried) EXPECT_EQ(query, link);
    for (const std::string& query : link_queries) EXPECT_EQ(query, link);
    EXPECT_NE(outcome.msg.find("\n目标: " + std::string(c.shown) + "\n"), std::string::npos);
  }
}

// Roots, paths that are no link and separators of the other system keep their text, even
// where every text answers as a link.
TEST(LinkSequenceTest, TextsThatAreNoLinkKeepTheirTrailingSeparators) {
  const struct {
    PathSyntax syntax;
    const char* path;
    bool every_text_a_link;
  } cases[] = {
      {PathSyntax::kWindows, "C:\\", true},
      {PathSyntax::kWindows, "C:/", true},
      {PathSyntax::kWindows, "\\", true},
      {PathSyntax::kWindows, "\\\\server\\share\\", true},
      {PathSyntax::kWindows, "\\\\?\\C:\\", true},
      {PathSyntax::kWindows, "C:\\d\\", false},
      {PathSyntax::kPosix, "/", true},
      {PathSyntax::kPosix, "//", true},
      {PathSyntax::kPosix, "/t/d/", false},
      {PathSyntax::kPosix, "/t/l\\", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ScriptedPlatform script;
    script.present = false;
    DeletionPlatform platform = script.platform();
    platform.syntax = c.syntax;
    std::vector<std::string> link_queries;
    platform.is_link = [&](const std::string& path) {
      link_queries.push_back(path);
      return c.every_text_a_link;
    };
    const DeleteOutcome outcome = force_delete(c.path, platform);
    EXPECT_EQ(outcome.msg, "找不到目标:\n" + std::string(c.path));
    EXPECT_EQ(script.queried, std::vector<std::string>{c.path});
    if (c.every_text_a_link) {
      EXPECT_EQ(link_queries, std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace valmoro
