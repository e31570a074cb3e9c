// The Win32 runner on real processes under Wine, with the probe as the child.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "tools/tool_runner.h"
#include "tools/tool_runner_win.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

const std::string kProbe = "valmoro_win_probe";

std::string unhex(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// The probe's argv report: one hex line per argument.
std::vector<std::string> reported_args(const std::string& out) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    args.push_back(unhex(std::string_view(out).substr(start, end - start)));
  }
  return args;
}

TEST(ToolRunnerWin, ReadsMegabytesOnBothStreamsToTheirEnds) {
  ConfinedFolder folder("runner-large");
  folder.add_probe();
  constexpr int kLines = 120000;  // about 1.3 MB a stream, in bursts that fill either pipe
  const ToolResult result = folder.run({kProbe, ToolArgs{"spew", std::to_string(kLines)}, {}});
  std::string out;
  std::string err;
  for (int i = 0; i < kLines; ++i) {
    out += "out " + std::to_string(i) + "\n";
    err += "err " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.out.size(), out.size());
  ASSERT_EQ(result.err.size(), err.size());
  EXPECT_TRUE(result.out == out);
  EXPECT_TRUE(result.err == err);
}

TEST(ToolRunnerWin, DecodesTheAnsiCodePageAndLineEnds) {
  // The prefix runs under zh_CN.UTF-8, where Wine's ANSI code page is 936 (GBK), as on a
  // Simplified Chinese Windows.
  ASSERT_EQ(GetACP(), 936u) << "wine-prefix.sh should run Wine under zh_CN.UTF-8";
  struct Case {
    const char* bytes;
    std::string text;
  };
  const Case cases[] = {
      {"d6d0cec4", "中文"},                    // GBK
      {"610d0a620d63", "a\nb\nc"},             // CR LF and a lone CR
      {"b7c3cecab1bbbedc0d0a", "访问被拒\n"},  // a tool's message in GBK
      {"", ""},
  };
  ConfinedFolder folder("runner-decode");
  folder.add_probe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const ToolResult result = folder.run({kProbe, ToolArgs{"bytes", c.bytes, c.bytes}, {}});
    EXPECT_EQ(result.out, c.text);
    EXPECT_EQ(result.err, c.text);
  }
}

// Reads end where the pipe says, so over 300 KB of "a中" some end between the two bytes of a
// GBK character: it must still come out whole.
TEST(ToolRunnerWin, DoubleByteCharactersSplitBetweenReadsStayWhole) {
  ASSERT_EQ(GetACP(), 936u) << "wine-prefix.sh should run Wine under zh_CN.UTF-8";
  constexpr int kUnits = 100000;
  ConfinedFolder folder("runner-split");
  folder.add_probe();
  const ToolResult result =
      folder.run({kProbe, ToolArgs{"repeat", "61d6d0", std::to_string(kUnits)}, {}});
  std::string text;
  for (int i = 0; i < kUnits; ++i) text += "a中";
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.out.size(), text.size());
  EXPECT_TRUE(result.out == text);
  EXPECT_TRUE(result.err == text);
}

// Each list goes through our quoting and comes back through CommandLineToArgvW in the child.
TEST(ToolRunnerWin, ArgumentsArriveAsTheyWereGiven) {
  const std::vector<std::vector<std::string>> cases = {
      {"plain"},
      {""},
      {"two words", "\ttab"},
      {"say \"hi\""},
      {"C:\\Program Files\\x\\"},
      {"back\\\\\"slash"},
      {"end\\"},
      {"\\\\server\\share\\a b"},
      {"中文 路径", "😀 emoji", "ğ"},
      {"&|<>^()%PATH%!x!", "'single'"},
      {"first", "", "", "last"},
  };
  ConfinedFolder folder("runner-args");
  folder.add_probe();
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    ToolArgs words = {"argv"};
    words.insert(words.end(), args.begin(), args.end());
    const ToolResult result = folder.run({kProbe, words, {}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(reported_args(result.out), args);
  }
}

TEST(ToolRunnerWin, CommandTextIsAppendedUnchanged) {
  ConfinedFolder folder("runner-text");
  folder.add_probe();
  // Quoted as it stands: the child splits the text, which we did not touch.
  const ToolResult result = folder.run({kProbe, CommandText{"argv \"a b\"  c\\\" \"😀\""}, {}});
  EXPECT_EQ(reported_args(result.out), (std::vector<std::string>{"a b", "c\"", "😀"}));
}

TEST(ToolRunnerWin, ExtraVariablesReachOnlyThatChild) {
  ConfinedFolder folder("runner-env");
  folder.add_probe();
  SetEnvironmentVariableW(L"VALMORO_TEST_OLD", L"old");
  const ToolResult added =
      folder.run({kProbe, ToolArgs{"env", "VALMORO_TEST_NEW"}, {{"VALMORO_TEST_NEW", "值 😀 %x%"}}});
  // Names are compared without case, as Windows does: this replaces, not adds.
  const ToolResult replaced =
      folder.run({kProbe, ToolArgs{"env", "VALMORO_TEST_OLD"}, {{"valmoro_test_old", "new"}}});
  const ToolResult inherited = folder.run({kProbe, ToolArgs{"env", "VALMORO_TEST_OLD"}, {}});
  EXPECT_EQ(unhex(added.out), "值 😀 %x%");
  EXPECT_EQ(unhex(replaced.out), "new");
  EXPECT_EQ(unhex(inherited.out), "old");
  EXPECT_EQ(GetEnvironmentVariableW(L"VALMORO_TEST_NEW", nullptr, 0), 0u);
  SetEnvironmentVariableW(L"VALMORO_TEST_OLD", nullptr);
}

TEST(ToolRunnerWin, ReportsExitStatusAndAToolThatIsMissing) {
  ConfinedFolder folder("runner-exit");
  folder.add_probe();
  EXPECT_EQ(folder.run({kProbe, ToolArgs{"exit", "7"}, {}}).exit_code, 7);
  const ToolResult missing = folder.run({"valmoro_no_such_tool", ToolArgs{"x"}, {}});
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_EQ(missing.out, "");
  // The reason names the file that is not there.
  EXPECT_NE(missing.err.find("无法启动 valmoro_no_such_tool: " + folder.bin() +
                             "\\valmoro_no_such_tool.exe: "),
            std::string::npos)
      << missing.err;
}

// The tool starts in the folder it is given, not in this process's own current folder; a
// folder that is not there starts nothing.
TEST(ToolRunnerWin, StartsTheToolInTheFolderGiven) {
  ConfinedFolder folder("runner-folder");
  folder.add_probe();
  folder.enter();
  const std::string start_in = folder.path() + "\\工具 folder 😀";
  ASSERT_TRUE(CreateDirectoryW(to_wide(start_in).c_str(), nullptr));
  const ToolResult result = run_tool_from(folder.bin(), {kProbe, ToolArgs{"cwd"}, {}}, start_in);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(unhex(result.out), start_in);

  const ToolResult missing =
      run_tool_from(folder.bin(), {kProbe, ToolArgs{"cwd"}, {}}, folder.path() + "\\missing");
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("无法启动 " + std::string(kProbe)), std::string::npos) << missing.err;
}

// The tools come from the system folder alone: an elevated process must not run a tool that
// lies first on the search path, in its current folder or beside it, all places the user can
// write to, where CreateProcessW searching by itself would look first.
TEST(ToolRunnerWin, RunsTheSystemsToolsNotOnesPlantedOnTheSearchPathOrInTheCurrentFolder) {
  ConfinedFolder folder("runner-planted");
  const std::string planted = folder.path() + "\\plant";
  ASSERT_TRUE(CreateDirectoryW(to_wide(planted).c_str(), nullptr));
  for (const char* tool : {"cmd", "attrib"}) {
    ConfinedFolder::install_fake(planted, tool);
    ConfinedFolder::install_fake(folder.path(), tool);
  }
  // A plain cmd.exe and attrib.exe in the search path's first folder, not under
  // WindowsPowerShell: as planted, not as laid out in a tool folder.
  ConfinedFolder::install_fake(planted, "powershell");
  CopyFileW(to_wide(planted + "\\cmd.exe").c_str(), to_wide(planted + "\\powershell.exe").c_str(),
            FALSE);
  wchar_t saved[32768];
  const DWORD n = GetEnvironmentVariableW(L"PATH", saved, 32768);
  SetEnvironmentVariableW(L"PATH", (to_wide(planted) + L";" + std::wstring(saved, n)).c_str());
  folder.enter();
  // Started in the folder the planted tools lie in, too.
  const ToolResult echoed = run_tool({"cmd", CommandText{"/c echo real cmd"}, {}}, folder.path());
  const ToolResult listed =
      run_tool({"attrib", ToolArgs{folder.path() + "\\none"}, {}}, folder.path());
  SetEnvironmentVariableW(L"PATH", std::wstring(saved, n).c_str());
  EXPECT_EQ(echoed.out, "real cmd\n");
  EXPECT_NE(listed.out, "");  // Wine's attrib reports the missing file; the fake says nothing
  EXPECT_EQ(ConfinedFolder::command_lines_in(planted), "");
  EXPECT_EQ(ConfinedFolder::command_lines_in(folder.path()), "");
}

// Each tool from its place in the folder it is given, PowerShell from WindowsPowerShell\v1.0
// below it; the fakes log to that folder, and a tool looked for anywhere else would not start.
TEST(ToolRunnerWin, TakesEachToolFromItsPlaceInTheToolFolder) {
  ConfinedFolder folder("runner-places");
  for (const char* tool : {"takeown", "powershell"})
    ConfinedFolder::install_fake(folder.bin(), tool);
  const ToolResult takeown =
      folder.run({"takeown", ToolArgs{"/F", folder.path() + "\\a", "/A"}, {}});
  const ToolResult powershell = folder.run({"powershell", ToolArgs{"-NoProfile"}, {}});
  EXPECT_EQ(ConfinedFolder::command_lines_in(folder.bin()),
            "takeown /F " + folder.path() + "\\a /A\npowershell -NoProfile\n")
      << takeown.err << powershell.err;
}

// A handle that some other part of Valmoro made inheritable stays Valmoro's: the tool gets
// its three standard handles and nothing else. The probe asks what that handle value names in
// itself; inherited, it would be the file held here.
TEST(ToolRunnerWin, AToolInheritsOnlyItsStandardHandles) {
  ConfinedFolder folder("runner-inherit");
  folder.add_probe();
  const std::string held = folder.path() + "\\held by valmoro.txt";
  ASSERT_TRUE(test::write_file(held, "x"));
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file = CreateFileW(to_wide(held).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string value = std::to_string(reinterpret_cast<std::uintptr_t>(file));
  const ToolResult result = folder.run({kProbe, ToolArgs{"handle", value}, {}});
  CloseHandle(file);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(unhex(result.out).find("held by valmoro"), std::string::npos) << unhex(result.out);
}

}  // namespace
}  // namespace valmoro
