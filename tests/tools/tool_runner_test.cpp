#include "tools/tool_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fake_tools.h"

namespace valmoro {
namespace {

using test::FakePlan;
using test::FakeTools;
using Log = std::vector<std::vector<std::string>>;

// Where the tests that are not about the folder start their tools.
std::string anywhere() { return std::filesystem::temp_directory_path().string(); }

TEST(ToolRunnerTest, HandsOverArgumentsAndCommandTextAsGiven) {
  FakeTools fakes;
  const ToolArgs args = {"", "a b", "\t", "q\"uote", "back\\", "路径\u3000", "-R"};
  run_tool({"attrib", args, {}}, anywhere());
  run_tool({"cmd", CommandText{"/c rd /s /q \"C:\\a b\"  x"}, {}}, anywhere());
  Log expected = {{"attrib"}, {"cmd", "/c rd /s /q \"C:\\a b\"  x"}};
  expected[0].insert(expected[0].end(), args.begin(), args.end());
  EXPECT_EQ(fakes.log(), expected);
}

TEST(ToolRunnerTest, GivesBackExitStatusAndDecodedStreams) {
  FakeTools fakes;
  fakes.plan("takeown",
             FakePlan().exits(7).prints("第一行\r\n第二行\r").complains("bad \xFF byte\n"));
  const ToolResult result = run_tool({"takeown", ToolArgs{"/F", "x"}, {}}, anywhere());
  EXPECT_EQ(result.exit_code, 7);
  EXPECT_EQ(result.out, "第一行\n第二行\n");
  EXPECT_EQ(result.err, "bad \xEF\xBF\xBD byte\n");
}

TEST(ToolRunnerTest, ExtraEnvironmentReachesThatChildOnly) {
  FakeTools fakes;
  fakes.plan("cmd", FakePlan().prints_env("VALMORO_TARGET"));
  const ToolResult with =
      run_tool({"cmd", CommandText{"x"}, {{"VALMORO_TARGET", "C:\\100% & !x!"}}}, anywhere());
  EXPECT_EQ(with.out, "VALMORO_TARGET=C:\\100% & !x!\n");
  EXPECT_EQ(std::getenv("VALMORO_TARGET"), nullptr);
  EXPECT_EQ(run_tool({"cmd", CommandText{"x"}, {}}, anywhere()).out, "VALMORO_TARGET unset\n");
}

// A reader that drains one stream before the other deadlocks here: the fake alternates
// 64 KiB pieces between them, each line numbered, so a piece out of place shows.
TEST(ToolRunnerTest, ReadsLargeOutputOnBothStreamsWhole) {
  FakeTools fakes;
  fakes.plan("icacls", FakePlan().exits(3).prints("start\n").floods(64, 64));
  const ToolResult result = run_tool({"icacls", ToolArgs{}, {}}, anywhere());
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
  const ToolResult result = run_tool({"/bin/sh", ToolArgs{"-c", script}, {}}, anywhere());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  ASSERT_EQ(result.err.size(), 2 * kLines);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), kLines);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), 'x'), kLines);
}

TEST(ToolRunnerTest, ToolThatCannotStartIsAFailedRun) {
  FakeTools fakes;
  fakes.remove_tool("takeown");
  const ToolResult missing = run_tool({"takeown", ToolArgs{"/F", "x"}, {}}, anywhere());
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_EQ(missing.err, "无法启动 takeown: No such file or directory");

  const std::string script = (fakes.root() / "not-executable").string();
  std::ofstream(script) << "#!/bin/sh\n";
  ::chmod(script.c_str(), 0644);
  const ToolResult denied = run_tool({script, ToolArgs{}, {}}, anywhere());
  EXPECT_NE(denied.exit_code, 0);
  EXPECT_EQ(denied.err, "无法启动 " + script + ": Permission denied");
  EXPECT_TRUE(fakes.log().empty());
}

// The tool starts in the folder given, whatever this process's own current folder is.
TEST(ToolRunnerTest, StartsTheToolInTheFolderGiven) {
  FakeTools fakes;
  const std::filesystem::path folder = fakes.root() / "工具 folder";
  std::filesystem::create_directory(folder);
  const std::filesystem::path own = std::filesystem::current_path();
  const ToolResult result = run_tool({"/bin/sh", ToolArgs{"-c", "pwd -P"}, {}}, folder.string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, std::filesystem::canonical(folder).string() + "\n");
  EXPECT_EQ(std::filesystem::current_path(), own);
}

TEST(ToolRunnerTest, AFolderThatCannotBeEnteredIsAFailedRun) {
  FakeTools fakes;
  const ToolResult result =
      run_tool({"takeown", ToolArgs{"/F", "x"}, {}}, (fakes.root() / "missing").string());
  EXPECT_NE(result.exit_code, 0);
  EXPECT_EQ(result.err, "无法启动 takeown: No such file or directory");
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
  const ToolResult result = run_tool({"/bin/sh", ToolArgs{"-c", "cat"}, {}}, anywhere());
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_EQ(result.out, "typed\n");
}

// A descriptor that something in Valmoro left inheritable (no O_CLOEXEC) stays Valmoro's: the
// tool gets its three standard streams and nothing else.
TEST(ToolRunnerTest, AToolInheritsOnlyItsStandardStreams) {
  const int held = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(held, 3);
  const std::string fd = std::to_string(held);
  const ToolResult result = run_tool(
      {"/bin/sh", ToolArgs{"-c", "[ -e /proc/$$/fd/" + fd + " ] && echo open || echo closed"}, {}},
      anywhere());
  ::close(held);
  EXPECT_EQ(result.out, "closed\n");
}

TEST(ToolRunnerTest, ChildKilledBySignalIsNonZero) {
  const ToolResult result = run_tool({"/bin/sh", ToolArgs{"-c", "kill -KILL $$"}, {}}, anywhere());
  EXPECT_EQ(result.exit_code, 128 + 9);
}

}  // namespace
}  // namespace valmoro
