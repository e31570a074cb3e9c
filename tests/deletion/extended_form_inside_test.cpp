// A folder target holding an entry that its plain path does not reach (a name Win32 rewrites, a
// path too long): the tools get the folder in its extended form, the queries and the message
// keep the path that names it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "failure_text.h"
#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::failure;
using test::ScriptedPlatform;

ToolCommand args(const char* program, ToolArgs list) { return {program, std::move(list), {}}; }
ToolCommand text(const std::string& value) { return {"cmd", CommandText{value}, {}}; }

// Every run of a folder deletion that never succeeds, on `form`; `whole_tree` as after a walk
// that removed every link.
std::vector<ToolCommand> folder_runs(const std::string& form, bool whole_tree) {
  ToolArgs attrib = {"-R", "-S", "-H", form};
  ToolArgs takeown = {"/F", form, "/A"};
  ToolArgs icacls = {form, "/grant", "*S-1-5-32-544:F", "/C", "/Q"};
  if (whole_tree) {
    attrib.insert(attrib.end(), {"/S", "/D"});
    takeown = {"/F", form, "/R", "/A", "/D", "Y"};
    icacls.insert(icacls.begin() + 3, "/T");
  }
  return {
      args("attrib", attrib),
      args("takeown", takeown),
      args("icacls", icacls),
      text("/d /e:on /v:off /c rd /s /q \"" + form + "\""),
      text("/d /e:on /v:off /c del /f /q /a \"" + form + "\" && rd /s /q \"" + form + "\""),
  };
}

struct InsideCase {
  const char* what;
  const char* typed;
  bool needs_extended_form;  // what the walk answers
  bool walk_complete;
  PathSyntax syntax;
  std::string queried;  // what the queries and the walk get
  std::string form;     // what the tools get
};

TEST(ExtendedFormInside, TheToolsGetTheFolderInTheExtendedFormWhenTheWalkSaysSo) {
  const InsideCase cases[] = {
      {"nothing inside needs it", "C:\\d", false, true, PathSyntax::kWindows, "C:\\d", "C:\\d"},
      {"something inside needs it", "C:\\d", true, true, PathSyntax::kWindows, "C:\\d",
       "\\\\?\\C:\\d"},
      {"an unfinished walk that saw such an entry", "C:\\d", true, false, PathSyntax::kWindows,
       "C:\\d", "\\\\?\\C:\\d"},
      {"typed with forward slashes and a trailing one", "C:/d/sub/", true, true,
       PathSyntax::kWindows, "C:/d/sub/", "\\\\?\\C:\\d\\sub"},
      {"a share", "\\\\srv\\share\\d", true, true, PathSyntax::kWindows, "\\\\srv\\share\\d",
       "\\\\?\\UNC\\srv\\share\\d"},
      {"its own name needs it already", "C:\\d.", true, true, PathSyntax::kWindows, "\\\\?\\C:\\d.",
       "\\\\?\\C:\\d."},
      {"given in the extended form", "\\\\?\\C:\\d", true, true, PathSyntax::kWindows,
       "\\\\?\\C:\\d", "\\\\?\\C:\\d"},
      {"POSIX has no such form", "/d", true, true, PathSyntax::kPosix, "/d", "/d"},
  };
  for (const InsideCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform script;
    script.folder = true;
    script.syntax = c.syntax;
    script.walk_needs_extended_form = c.needs_extended_form;
    script.walk_complete = c.walk_complete;
    const DeleteOutcome outcome = force_delete(c.typed, script.platform());
    EXPECT_EQ(script.runs, folder_runs(c.form, c.walk_complete));
    EXPECT_EQ(script.walked, (std::vector<std::pair<std::string, std::size_t>>{{c.queried, 0}}));
    for (const std::string& queried : script.queried) EXPECT_EQ(queried, c.queried);
    // The user sees the path as typed.
    EXPECT_EQ(outcome.msg, failure(c.typed, "[cmd del] 未知错误"));
    EXPECT_EQ(outcome.surviving_target, c.queried);
  }
}

// Success still means the path's absence, asked of the path that names the folder, and ends
// the attempts at the first command that leaves nothing there.
TEST(ExtendedFormInside, GreenAtTheFirstDeleteCommand) {
  ScriptedPlatform script;
  script.folder = true;
  script.walk_needs_extended_form = true;
  script.gone_after_run = 3;
  const DeleteOutcome outcome = force_delete("T:\\dir", script.platform());
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.msg, "删除成功！");
  const std::vector<ToolCommand> all = folder_runs("\\\\?\\T:\\dir", true);
  EXPECT_EQ(script.runs, std::vector<ToolCommand>(all.begin(), all.begin() + 4));
  EXPECT_EQ(script.queried.back(), "T:\\dir");
}

// A path that travels in the interpreter's variable travels there in the extended form.
TEST(ExtendedFormInside, APercentSignStillTravelsInTheVariable) {
  ScriptedPlatform script;
  script.folder = true;
  script.walk_needs_extended_form = true;
  force_delete("T:\\50% !x!", script.platform());
  ASSERT_EQ(script.runs.size(), 5u);
  for (const std::size_t attempt : {3u, 4u}) {
    EXPECT_EQ(script.runs[attempt].extra_env, (std::vector<std::pair<std::string, std::string>>{
                                                  {"VALMORO_TARGET", "\\\\?\\T:\\50% !x!"}}));
  }
  EXPECT_EQ(script.runs[3].input, (std::variant<ToolArgs, CommandText>{CommandText{
                                      "/d /e:on /v:off /c rd /s /q \"%VALMORO_TARGET%\""}}));
}

// Neither a file nor a link to a folder is walked, so neither changes form for what it holds.
TEST(ExtendedFormInside, FilesAndLinksKeepTheirForm) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to a folder" : "a file");
    ScriptedPlatform script;
    script.folder = link;
    script.walk_needs_extended_form = true;
    DeletionPlatform platform = script.platform();
    platform.is_link = [link](const std::string&) { return link; };
    force_delete("C:\\d\\x", platform);
    EXPECT_TRUE(script.walked.empty());
    ASSERT_FALSE(script.runs.empty());
    for (const ToolCommand& run : script.runs) {
      if (const auto* list = std::get_if<ToolArgs>(&run.input)) {
        for (const std::string& arg : *list) EXPECT_EQ(arg.find("\\\\?\\"), std::string::npos);
      } else {
        EXPECT_EQ(std::get<CommandText>(run.input).text.find("\\\\?\\"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace valmoro
