#include "typed_deletion.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "failure_text.h"
#include "scripted_platform.h"

namespace valmoro {
namespace {

using test::failure;

using test::ScriptedPlatform;

struct NormaliseCase {
  const char* typed;
  std::optional<std::string> path;  // what reaches the queries; nullopt: answered as empty
  // Where trimming took something off the end: that exact form, asked first.
  std::optional<std::string> exact = std::nullopt;
};

TEST(ForceDeleteTest, NormalisesThePathOrAnswersEmpty) {
  const NormaliseCase cases[] = {
      {"", std::nullopt},
      {" \t\r\n\v\f", std::nullopt},
      {"\u3000\u00A0\u2028\u0085", std::nullopt},
      {"\"\"\"", std::nullopt},
      {"  \"   \"  ", std::nullopt},
      {"\"\u3000\u2003\"", std::nullopt},
      {"C:\\a", "C:\\a"},
      {"  C:/a/b \t", "C:/a/b", "C:/a/b \t"},
      {"C:\\a \u3000", "C:\\a", "C:\\a \u3000"},
      {"\"C:\\a b\" \t", "C:\\a b"},  // blanks after the closing quote are not asked
      {"\"C:\\a b\"", "C:\\a b"},
      {"\"\" C:\\x\"\"\"", " C:\\x"},              // a blank inside the quotes stays
      {"\u201CC:\\x\u201D", "\u201CC:\\x\u201D"},  // typographic quotes are not removed
      {"\u200BC:\\x\uFEFF", "\u200BC:\\x\uFEFF"},
      {"a\"b", "a\"b"},
  };
  for (const NormaliseCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedPlatform script;
    script.present = false;
    const DeleteOutcome outcome = force_delete(c.typed, script.platform());
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(script.runs.empty());
    if (c.path) {
      EXPECT_EQ(outcome.msg, "找不到目标:\n" + *c.path);
      std::vector<std::string> asked;
      if (c.exact) asked.push_back(*c.exact);
      asked.push_back(*c.path);
      EXPECT_EQ(script.queried, asked);
    } else {
      EXPECT_EQ(outcome.msg, "请输入文件或文件夹路径");
      EXPECT_TRUE(script.queried.empty());
    }
  }
}

// The system would read such a path up to its U+0000 only, and act on that prefix.
TEST(ForceDeleteTest, APathHoldingNulIsNotFoundAndReachesNothing) {
  using namespace std::string_literals;
  const std::string paths[] = {"C:\\t\\a\0zzz"s, "C:\\t\\a\0"s, "\0"s, "/t/a\0/b"s};
  for (const std::string& path : paths) {
    SCOPED_TRACE(::testing::PrintToString(path));
    ScriptedPlatform script;
    script.folder = true;
    const DeleteOutcome outcome = force_delete(" \"" + path + "\"", script.platform());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, "找不到目标:\n" + path);
    EXPECT_TRUE(script.queried.empty());
    EXPECT_TRUE(script.runs.empty());
  }
}

ToolCommand args(const char* program, ToolArgs list) { return {program, std::move(list), {}}; }
ToolCommand text(const char* value) { return {"cmd", CommandText{value}, {}}; }

// Every run of a call that never succeeds, in order.
std::vector<ToolCommand> all_file_runs() {
  return {
      args("attrib", {"-R", "-S", "-H", "C:\\d\\f.txt"}),
      args("takeown", {"/F", "C:\\d\\f.txt", "/A"}),
      args("icacls", {"C:\\d\\f.txt", "/grant", "*S-1-5-32-544:F", "/C", "/Q"}),
      text("/d /e:on /v:off /c del /f /q \"C:\\d\\f.txt\""),
      text("/d /e:on /v:off /c del /f /q /a \"C:\\d\\f.txt\""),
      args("powershell",
           {"-NoProfile", "-Command", "Remove-Item -LiteralPath 'C:\\d\\f.txt' -Force"}),
  };
}

std::vector<ToolCommand> all_folder_runs() {
  return {
      args("attrib", {"-R", "-S", "-H", "C:\\d", "/S", "/D"}),
      args("takeown", {"/F", "C:\\d", "/R", "/A", "/D", "Y"}),
      args("icacls", {"C:\\d", "/grant", "*S-1-5-32-544:F", "/T", "/C", "/Q"}),
      text("/d /e:on /v:off /c rd /s /q \"C:\\d\""),
      text("/d /e:on /v:off /c del /f /q /a \"C:\\d\" && rd /s /q \"C:\\d\""),
  };
}

TEST(ForceDeleteTest, RunsTheToolsInOrderUntilThePathIsGone) {
  for (const bool folder : {false, true}) {
    const std::vector<ToolCommand> expected = folder ? all_folder_runs() : all_file_runs();
    const std::string path = folder ? "C:\\d" : "C:\\d\\f.txt";
    // The path vanishing after attempt k stops the sequence there; never vanishing runs all.
    for (std::size_t runs = 4; runs <= expected.size() + 1; ++runs) {
      SCOPED_TRACE(::testing::Message() << "folder " << folder << ", runs " << runs);
      ScriptedPlatform script;
      script.folder = folder;
      if (runs <= expected.size()) script.gone_after_run = runs - 1;
      const DeleteOutcome outcome = force_delete(path, script.platform());
      const std::size_t ran = std::min(runs, expected.size());
      EXPECT_EQ(script.runs, std::vector<ToolCommand>(expected.begin(), expected.begin() + ran));
      EXPECT_EQ(outcome.ok, runs <= expected.size());
      if (outcome.ok) {
        EXPECT_EQ(outcome.msg, "删除成功！");
      }
    }
  }
}

TEST(ForceDeleteTest, FolderFailureListsAttribTakeownAndLastAttemptInOrder) {
  ScriptedPlatform script;
  script.folder = true;
  script.results[0] = {5, "ignored", "  拒绝访问。\n"};
  script.results[1] = {1, "错误: 无法访问\n第二行\n", "\t"};
  script.results[3] = {0, "", "rd 的错误"};
  script.results[4] = {2, "del 的输出\n", "\n"};
  const DeleteOutcome outcome = force_delete("C:\\d", script.platform());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, failure("C:\\d",
                                 "清除属性: 拒绝访问。\n"
                                 "takeown: 错误: 无法访问\n第二行\n"
                                 "[cmd del] del 的输出"));
  // The whole message, character by character, once.
  EXPECT_EQ(outcome.msg,
            "删除失败！\n\n目标: C:\\d\n\n错误详情:\n清除属性: 拒绝访问。\ntakeown: 错误: "
            "无法访问\n第二行\n[cmd del] del 的输出\n\n可能原因:\n1. "
            "文件正在被其他程序占用（关闭程序后重试）\n2. 系统级保护文件（如 "
            "pagefile.sys、hiberfil.sys）\n3. 磁盘错误（运行 chkdsk C: 检查）\n4. "
            "需要重启电脑进入安全模式删除");
}

struct MessageCase {
  const char* name;
  bool folder;
  std::map<std::size_t, ToolResult> results;
  std::optional<std::size_t> gone_after_run;
  bool ok;
  std::string entries;  // the error section, for a failure
};

TEST(ForceDeleteTest, ReportsTheRightEntries) {
  const MessageCase cases[] = {
      {"success despite failed preparation",
       true,
       {{0, {1, "", "a"}}, {1, {1, "", "t"}}, {2, {1, "", "i"}}},
       3,
       true,
       ""},
      {"an attempt that errs but removes the path", false, {{3, {1, "", "出错"}}}, 3, true, ""},
      {"silent attempts give 未知错误", false, {}, std::nullopt, false, "[ps remove] 未知错误"},
      {"standard error wins over standard output",
       true,
       {{1, {1, "takeown 的输出", " takeown 的错误\n"}}, {4, {1, "del 的输出", "del 的错误"}}},
       std::nullopt,
       false,
       "takeown: takeown 的错误\n[cmd del] del 的错误"},
      {"standard error wins for a file's last attempt too",
       false,
       {{5, {1, "ps 的输出", "ps 的错误"}}},
       std::nullopt,
       false,
       "[ps remove] ps 的错误"},
      {"a file's attrib failure gives no entry",
       false,
       {{0, {1, "x", "attrib 失败"}}, {5, {0, "  ps 说\r不\n", ""}}},
       std::nullopt,
       false,
       "[ps remove] ps 说\r不"},
      {"attrib of a folder reads standard error only",
       true,
       {{0, {1, "只在输出里", ""}}, {4, {0, "", "最后"}}},
       std::nullopt,
       false,
       "清除属性: \n[cmd del] 最后"},
      {"only the last attempt counts",
       true,
       {{3, {1, "", "第一次"}}},
       std::nullopt,
       false,
       "[cmd del] 未知错误"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform script;
    script.folder = c.folder;
    script.results = c.results;
    script.gone_after_run = c.gone_after_run;
    const std::string path = c.folder ? "C:\\d" : "C:\\d\\f.txt";
    const DeleteOutcome outcome = force_delete(path, script.platform());
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.msg, c.ok ? "删除成功！" : failure(path, c.entries));
  }
}

// Whether the target is a folder is decided once, before any tool runs: a target that turns
// from folder to file (or back) while the tools run still gets the sequence it started with.
TEST(ForceDeleteTest, FolderOrFileIsDecidedBeforeTheFirstTool) {
  for (const bool folder_at_first : {true, false}) {
    SCOPED_TRACE(::testing::Message() << "a folder at first: " << folder_at_first);
    ScriptedPlatform script;
    DeletionPlatform platform = script.platform();
    platform.is_dir = [&script, folder_at_first](const std::string&) {
      return script.runs.empty() ? folder_at_first : !folder_at_first;
    };
    const std::string path = folder_at_first ? "C:\\d" : "C:\\d\\f.txt";
    const DeleteOutcome outcome = force_delete(path, platform);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(script.runs, folder_at_first ? all_folder_runs() : all_file_runs());
  }
}

// A folder target's links are taken out before its first tool. Only a walk that took them all
// out lets the preparation recurse; otherwise the three tools act on the folder itself, and the
// delete attempts and the message stay as they are.
TEST(ForceDeleteTest, AFolderIsWalkedBeforeItsPreparationWhichRecursesOnlyAfterAFullWalk) {
  const std::vector<ToolCommand> folder_itself = {
      args("attrib", {"-R", "-S", "-H", "C:\\d"}),
      args("takeown", {"/F", "C:\\d", "/A"}),
      args("icacls", {"C:\\d", "/grant", "*S-1-5-32-544:F", "/C", "/Q"}),
      text("/d /e:on /v:off /c rd /s /q \"C:\\d\""),
      text("/d /e:on /v:off /c del /f /q /a \"C:\\d\" && rd /s /q \"C:\\d\""),
  };
  enum class Walk { kComplete, kIncomplete, kThrows, kMissing };
  const struct {
    const char* what;
    Walk walk;
    std::vector<ToolCommand> runs;
  } cases[] = {
      {"every link removed", Walk::kComplete, all_folder_runs()},
      {"a folder not listed or a link left", Walk::kIncomplete, folder_itself},
      {"a walk that throws", Walk::kThrows, folder_itself},
      {"no walk at all", Walk::kMissing, folder_itself},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform script;
    script.folder = true;
    script.walk_complete = c.walk == Walk::kComplete;
    script.results[0] = {5, "", "拒绝访问。"};
    DeletionPlatform platform = script.platform();
    if (c.walk == Walk::kThrows) {
      platform.prepare_tree_for_tools = [&script](const std::string& path, TreeForTools*) -> bool {
        script.walked.emplace_back(path, script.runs.size());
        throw std::runtime_error("walk broke");
      };
    } else if (c.walk == Walk::kMissing) {
      platform.prepare_tree_for_tools = nullptr;
    }
    const DeleteOutcome outcome = force_delete("C:\\d", platform);
    EXPECT_EQ(script.runs, c.runs);
    if (c.walk != Walk::kMissing) {
      EXPECT_EQ(script.walked, (std::vector<std::pair<std::string, std::size_t>>{{"C:\\d", 0}}));
    }
    EXPECT_EQ(outcome.msg, failure("C:\\d", "清除属性: 拒绝访问。\n[cmd del] 未知错误") +
                               (c.walk == Walk::kThrows ? "\n\n内部错误: walk broke" : ""));
  }

  // Neither a file nor a link is walked.
  for (const bool folder_link : {false, true}) {
    ScriptedPlatform script;
    script.folder = folder_link;
    DeletionPlatform platform = script.platform();
    platform.is_link = [folder_link](const std::string&) { return folder_link; };
    force_delete(folder_link ? "C:\\l" : "C:\\d\\f.txt", platform);
    EXPECT_EQ(script.walked, (std::vector<std::pair<std::string, std::size_t>>{}));
    const std::vector<ToolCommand> link_runs = {
        args("attrib", {"-R", "-S", "-H", "C:\\l", "/L"}),
        args("icacls", {"C:\\l", "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"}),
        text("/d /e:on /v:off /c rd /q \"C:\\l\""),
    };
    EXPECT_EQ(script.runs, folder_link ? link_runs : all_file_runs());
  }
}

TEST(ForceDeleteTest, ARunnerThatThrowsCountsAsAFailedRun) {
  ScriptedPlatform script;
  script.folder = true;
  script.throw_from_runner = true;
  const DeleteOutcome outcome = force_delete("C:\\d", script.platform());
  EXPECT_EQ(script.runs.size(), 5u);
  EXPECT_EQ(outcome.msg, failure("C:\\d", "清除属性: \ntakeown: \n[cmd del] 未知错误") +
                             "\n\n内部错误: runner broke");
}

// Each query a throwing stand-in replaces; `throw_from` swaps the call for one that throws.
template <class Result, class... Args>
void throw_from(std::function<Result(Args...)>& call, const char* what) {
  call = [what](Args...) -> Result { throw std::runtime_error(what); };
}

// A platform call that throws has a bug: the deletion goes on as after a call that failed
// without a reason, and what it threw shows once, below the outcome. Whatever is no
// std::exception shows as unknown.
TEST(ForceDeleteTest, APlatformCallThatThrowsShowsOnceAsAnInternalError) {
  const struct {
    const char* what;
    std::function<void(DeletionPlatform&)> fault;
    std::string first_line;
    std::string shown;
  } cases[] = {
      {"exists", [](DeletionPlatform& p) { throw_from(p.exists, "exists broke"); },
       "找不到目标:", "内部错误: exists broke"},
      {"is_dir", [](DeletionPlatform& p) { throw_from(p.is_dir, "is_dir broke"); }, "删除失败！",
       "内部错误: is_dir broke"},
      {"is_link", [](DeletionPlatform& p) { throw_from(p.is_link, "is_link broke"); }, "删除失败！",
       "内部错误: is_link broke"},
      {"identity", [](DeletionPlatform& p) { throw_from(p.identity, "identity broke"); },
       "删除失败！", "内部错误: identity broke"},
      {"system_folders", [](DeletionPlatform& p) { throw_from(p.system_folders, "list broke"); },
       "删除失败！", "内部错误: list broke"},
      {"profile_folders",
       [](DeletionPlatform& p) { throw_from(p.profile_folders, "profiles broke"); }, "删除失败！",
       "内部错误: profiles broke"},
      {"known_user_folders",
       [](DeletionPlatform& p) { throw_from(p.known_user_folders, "known broke"); }, "删除失败！",
       "内部错误: known broke"},
      {"names_like", [](DeletionPlatform& p) { throw_from(p.names_like, "listing broke"); },
       "删除失败！", "内部错误: listing broke"},
      {"remove_name_with_others",
       [](DeletionPlatform& p) { throw_from(p.remove_name_with_others, "names broke"); },
       "删除失败！", "内部错误: names broke"},
      {"remove_tool_folder",
       [](DeletionPlatform& p) { throw_from(p.remove_tool_folder, "cleanup broke"); }, "删除失败！",
       "内部错误: cleanup broke"},
      {"current_folder", [](DeletionPlatform& p) { throw_from(p.current_folder, "cwd broke"); },
       "删除失败！", "内部错误: cwd broke"},
      {"no std::exception",
       [](DeletionPlatform& p) { p.is_dir = [](const std::string&) -> bool { throw 42; }; },
       "删除失败！", "内部错误: 未知"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform script;
    DeletionPlatform platform = script.platform();
    c.fault(platform);
    const DeleteOutcome outcome = force_delete("C:\\d\\f.txt", platform);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg.substr(0, c.first_line.size()), c.first_line);
    const std::string tail = "\n\n" + c.shown;
    ASSERT_GE(outcome.msg.size(), tail.size());
    EXPECT_EQ(outcome.msg.substr(outcome.msg.size() - tail.size()), tail);
    EXPECT_EQ(outcome.msg.find("内部错误"), outcome.msg.rfind("内部错误"));
  }
}

constexpr const char* kNotQualified = "请输入完整路径（以盘符开头，例如 C:\\文件夹\\文件）:\n";
constexpr const char* kRoot = "不能强制删除整个磁盘或共享的根目录:\n";
constexpr const char* kDevice = "不能强制删除设备命名空间中的路径:\n";

struct GuardCase {
  const char* typed;
  PathSyntax syntax;
  const char* refusal;          // the message's first line; nullptr: the path reaches the tools
  const char* shown = nullptr;  // where it differs from the text without its quotes
};

// Only a path that exists and would reach the tools is refused; where nothing exists the
// answer stays "找不到目标:", and a fully qualified path below a root runs as before.
TEST(ForceDeleteTest, RefusesPathsThatDependOnTheWorkingFolderAndWholeVolumes) {
  constexpr PathSyntax kWin = PathSyntax::kWindows;
  constexpr PathSyntax kPosix = PathSyntax::kPosix;
  const GuardCase cases[] = {
      {"foo", kWin, kNotQualified},
      {".\\foo", kWin, kNotQualified},
      {"..\\foo", kWin, kNotQualified},
      {"C:foo", kWin, kNotQualified},
      {"\\foo", kWin, kNotQualified},
      {"/foo", kWin, kNotQualified},
      {"\" C:\\x\"", kWin, kNotQualified},  // the blank kept inside the quotes
      {"C:\\", kWin, kRoot},
      {"C:/", kWin, kRoot},
      {"C:\\\\", kWin, kRoot},
      {"\"C:\\\"", kWin, kRoot},
      {"C:\\x\\..", kWin, kRoot, "C:\\"},  // shown as Win32 resolves it
      {"C:\\x\\..\\y", kWin, nullptr, "C:\\y"},
      {"\\\\server\\share", kWin, kRoot},
      {"\\\\server\\share\\", kWin, kRoot},
      {"\\\\server\\share\\\\", kWin, kRoot},
      {"\\\\?\\C:\\", kWin, kRoot},
      {"\\\\?\\UNC\\server\\share", kWin, kRoot},
      {"\\\\?\\UNC\\server\\share\\", kWin, kRoot},
      {"\\\\.\\C:\\x", kWin, kDevice},
      {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x", kWin, kDevice},
      // Wine's way to any Linux path, drives or not.
      {"\\\\?\\unix\\etc\\passwd", kWin, kDevice},
      {"C:\\x", kWin, nullptr},
      {"C:/x/y", kWin, nullptr},
      {"\\\\server\\share\\x", kWin, nullptr},
      {"\\\\?\\C:\\x", kWin, nullptr},
      {"foo", kPosix, kNotQualified},
      {"./foo", kPosix, kNotQualified},
      {"C:\\x", kPosix, kNotQualified},
      {"/", kPosix, kRoot},
      {"//", kPosix, kRoot},
      {"/x/..", kPosix, kRoot},
      {"/x", kPosix, nullptr},
      {"/x/y", kPosix, nullptr},
  };
  for (const GuardCase& c : cases) {
    for (const bool present : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.typed << (c.syntax == kWin ? " (Windows" : " (POSIX")
                                        << (present ? ", present)" : ", absent)"));
      ScriptedPlatform script;
      script.syntax = c.syntax;
      script.present = present;
      std::string path = c.typed;
      if (path.front() == '"') path = path.substr(1, path.size() - 2);
      if (c.shown != nullptr) path = c.shown;
      const DeleteOutcome outcome = force_delete(c.typed, script.platform());
      if (!present) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.msg, "找不到目标:\n" + path);
        EXPECT_TRUE(script.runs.empty());
      } else if (c.refusal) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.msg, c.refusal + path);
        EXPECT_TRUE(script.runs.empty());
        EXPECT_EQ(script.queried, std::vector<std::string>{path});
      } else {
        ASSERT_FALSE(script.runs.empty());
        EXPECT_EQ(script.runs[0], args("attrib", {"-R", "-S", "-H", path}));
      }
    }
  }
}

// A colon after the root names a stream of a file, whose owner and ACL are the file's: refused
// by its text, there or not, before anything is made or run. The colon of a drive-relative path, or
// inside a device path, keeps the answer such a path has; POSIX names may hold colons.
TEST(ForceDeleteTest, AStreamOfAFileIsRefusedByItsTextAlone) {
  constexpr const char* kStream = "不能强制删除文件的数据流:\n";
  for (const char* typed :
       {"T:\\文档\\报告.docx:Zone.Identifier", "t:\\文档\\报告.DOCX:zone.identifier",
        "T:\\文档\\报告.docx::$DATA", "T:\\文档\\报告.docx::$data",
        "T:\\文档\\文件夹::$INDEX_ALLOCATION", "T:/文档/文件夹::$index_allocation",
        "\\\\server\\share\\a.txt:s", "\\\\?\\T:\\a.txt:s", "\\\\?\\UNC\\server\\share\\a.txt:s"}) {
    for (const bool present : {true, false}) {
      SCOPED_TRACE(::testing::Message() << typed << (present ? " (present)" : " (absent)"));
      ScriptedPlatform script;
      script.present = present;
      const DeleteOutcome outcome = force_delete(typed, script.platform());
      EXPECT_FALSE(outcome.ok);
      EXPECT_EQ(outcome.msg, kStream + std::string(typed));
      EXPECT_EQ(script.runs, std::vector<ToolCommand>{});
      EXPECT_EQ(script.events, std::vector<std::string>{});
    }
  }
  const GuardCase kept[] = {
      {"C:a:b", PathSyntax::kWindows, kNotQualified},
      {"a:b", PathSyntax::kWindows, kNotQualified},
      {"\\\\.\\C:\\a:b", PathSyntax::kWindows, kDevice},
      {"/x/a:b", PathSyntax::kPosix, nullptr},
  };
  for (const GuardCase& c : kept) {
    for (const bool present : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.typed << (present ? " (present)" : " (absent)"));
      ScriptedPlatform script;
      script.syntax = c.syntax;
      script.present = present;
      const DeleteOutcome outcome = force_delete(c.typed, script.platform());
      if (!present)
        EXPECT_EQ(outcome.msg, "找不到目标:\n" + std::string(c.typed));
      else if (c.refusal)
        EXPECT_EQ(outcome.msg, c.refusal + std::string(c.typed));
      else
        EXPECT_FALSE(script.runs.empty());
    }
  }
}

// A path that Win32 would read as another name reaches every query and every tool in the
// extended form; the user sees it as typed.
TEST(ForceDeleteTest, NamesWin32WouldRewriteReachQueriesAndToolsInTheExtendedForm) {
  const std::string file = "T:/d/a.";
  const std::string file_form = "\\\\?\\T:\\d\\a.";
  ScriptedPlatform script;
  const DeleteOutcome outcome = force_delete(file, script.platform());
  EXPECT_EQ(script.runs,
            (std::vector<ToolCommand>{
                args("attrib", {"-R", "-S", "-H", file_form}),
                args("takeown", {"/F", file_form, "/A"}),
                args("icacls", {file_form, "/grant", "*S-1-5-32-544:F", "/C", "/Q"}),
                text("/d /e:on /v:off /c del /f /q \"\\\\?\\T:\\d\\a.\""),
                text("/d /e:on /v:off /c del /f /q /a \"\\\\?\\T:\\d\\a.\""),
                args("powershell", {"-NoProfile", "-Command",
                                    "Remove-Item -LiteralPath '" + file_form + "' -Force"}),
            }));
  for (const std::string& queried : script.queried) EXPECT_EQ(queried, file_form);
  EXPECT_EQ(outcome.msg, failure(file, "[ps remove] 未知错误"));

  // More than 260 characters, a folder: the same form in every argument list.
  const std::string deep =
      "T:\\" + std::string(120, 'L') + "\\" + std::string(120, 'M') + "\\" + std::string(40, 'N');
  ScriptedPlatform folder;
  folder.folder = true;
  force_delete(deep, folder.platform());
  const std::string deep_form = "\\\\?\\" + deep;
  EXPECT_EQ(folder.runs,
            (std::vector<ToolCommand>{
                args("attrib", {"-R", "-S", "-H", deep_form, "/S", "/D"}),
                args("takeown", {"/F", deep_form, "/R", "/A", "/D", "Y"}),
                args("icacls", {deep_form, "/grant", "*S-1-5-32-544:F", "/T", "/C", "/Q"}),
                text(("/d /e:on /v:off /c rd /s /q \"" + deep_form + "\"").c_str()),
                text(("/d /e:on /v:off /c del /f /q /a \"" + deep_form + "\" && rd /s /q \"" +
                      deep_form + "\"")
                         .c_str()),
            }));

  // The percent and ! protection still applies to the extended form.
  ScriptedPlatform percent;
  percent.gone_after_run = 3;
  force_delete("\"T:\\d\\50% !x! \"", percent.platform());
  ASSERT_EQ(percent.runs.size(), 4u);
  EXPECT_EQ(percent.runs[3].extra_env, (std::vector<std::pair<std::string, std::string>>{
                                           {"VALMORO_TARGET", "\\\\?\\T:\\d\\50% !x! "}}));
  EXPECT_EQ(percent.runs[3].input, (std::variant<ToolArgs, CommandText>{CommandText{
                                       "/d /e:on /v:off /c del /f /q \"%VALMORO_TARGET%\""}}));
}

}  // namespace
}  // namespace valmoro
