#include "tools/tool_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fake_tools.h"

namespace valmoro {
namespace {

using test::FakePlan;
using test::FakeTools;
using Log = std::vector<std::vector<std::string>>;

TEST(ToolRunnerTest, HandsOverArgumentsAndCommandTextAsGiven) {
  FakeTools fakes;
  const ToolArgs args = {"", "a b", "\t", "q\"uote", "back\\", "路径\u3000", "-R"};
  run_tool({"attrib", args, {}});
  run_tool({"cmd", CommandText{"/c rd /s /q \"C:\\a b\"  x"}, {}});
  Log expected = {{"attrib"}, {"cmd", "/c rd /s /q \"C:\\a b\"  x"}};
  expected[0].insert(expected[0].end(), args.begin(), args.end());
  EXPECT_EQ(fakes.log(), expected);
}

TEST(ToolRunnerTest, GivesBackExitStatusAndDecodedStreams) {
  FakeTools fakes;
  fakes.plan("takeown",
             FakePlan().exits(7).prints("第一行\r\n第二行\r").complains("bad \xFF byte\n"));
  const ToolResult result = run_tool({"takeown", ToolArgs{"/F", "x"}, {}});
  EXPECT_EQ(result.exit_code, 7);
  EXPECT_EQ(result.out, "第一行\n第二行\n");
  EXPECT_EQ(result.err, "bad \xEF\xBF\xBD byte\n");
}

TEST(ToolRunnerTest, ExtraEnvironmentReachesThatChildOnly) {
  FakeTools fakes;
  fakes.plan("cmd", FakePlan().prints_env("VALMORO_TARGET"));
  const ToolResult with =
      run_tool({"cmd", CommandText{"x"}, {{"VALMORO_TARGET", "C:\\100% & !x!"}}});
  EXPECT_EQ(with.out, "VALMORO_TARGET=C:\\100% & !x!\n");
  EXPECT_EQ(std::getenv("VALMORO_TARGET"), nullptr);
  EXPECT_EQ(run_tool({"cmd", CommandText{"x"}, {}}).out, "VALMORO_TARGET unset\n");
}

// A reader that drains one stream before the other deadlocks here: the fake alternates
// 64 KiB pieces between them, each line numbered, so a piece out of place shows.
TEST(ToolRunnerTest, ReadsLargeOutputOnBothStreamsWhole) {
  FakeTools fakes;
  fakes.plan("icacls", FakePlan().exits(3).prints("start\n").floods(64, 64));
  const ToolResult result = run_tool({"icacls", ToolArgs{}, {}});
  constexpr std::size_t kMib = 1024 * 1024;
  EXPECT_EQ(result.exit_code, 3);
  ASSERT_EQ(result.out.size(), 6 + 64 * kMib);
  ASSERT_EQ(result.err.size(), 64 * kMib);
  EXPECT_EQ(result.out.substr(0, 6), "start\n");
  EXPECT_EQ(test::misplaced_flood_lines(result.out.substr(6), 'o'), 0u);
  EXPECT_EQ(test::misplaced_flood_lines(result.err, 'e'), 0u);
}

// Standard output ends at once; standard error then carries far more than one read, with a
// CR LF on every line, so line breaks are decoded across the pieces of every read.
TEST(ToolRunnerTest, ReadsOneLargeStreamWholeAfterTheOtherHasEnded) {
  constexpr std::size_t kLines = 5 * 1024 * 1024;
  const std::string script =
      "exec >&-; yes \"$(printf 'x\\r')\" | head -c " + std::to_string(3 * kLines) + " >&2";
  const ToolResult result = run_tool({"/bin/sh", ToolArgs{"-c", script}, {}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(result.err.size(), 2 * kLines);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), kLines);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), 'x'), kLines);
}

TEST(ToolRunnerTest, ToolThatCannotStartIsAFailedRun) {
  FakeTools fakes;
  fakes.remove_tool("takeown");
  const ToolResult missing = run_tool({"takeown", ToolArgs{"/F", "x"}, {}});
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_EQ(missing.err, "无法启动 takeown: No such file or directory");

  const std::string script = (fakes.root() / "not-executable").string();
  std::ofstream(script) << "#!/bin/sh\n";
  ::chmod(script.c_str(), 0644);
  const ToolResult denied = run_tool({script, ToolArgs{}, {}});
  EXPECT_NE(denied.exit_code, 0);
  EXPECT_EQ(denied.err, "无法启动 " + script + ": Permission denied");
  EXPECT_TRUE(fakes.log().empty());
}

TEST(ToolRunnerTest, ChildReadsOurStandardInput) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(fds[0], STDIN_FILENO);
  ::close(fds[0]);
  ASSERT_EQ(::write(fds[1], "typed\n", 6), 6);
  ::close(fds[1]);
  const ToolResult result = run_tool({"/bin/sh", ToolArgs{"-c", "cat"}, {}});
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_EQ(result.out, "typed\n");
}

TEST(ToolRunnerTest, ChildKilledBySignalIsNonZero) {
  const ToolResult result = run_tool({"/bin/sh", ToolArgs{"-c", "kill -KILL $$"}, {}});
  EXPECT_EQ(result.exit_code, 128 + 9);
}

}  // namespace
}  // namespace valmoro
