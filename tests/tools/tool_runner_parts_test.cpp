/*
 * Checks the steps around running a tool on plain values, without starting a process: merging
 * environment entries, combining two captured streams into a result, and reporting a tool that
 * could not start. The merge takes its name comparison as an argument, so the POSIX and Windows
 * rules are both tested on any platform.
 */
#include "tools/tool_runner_parts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace valmoro {
namespace {

bool exactly(std::string_view a, std::string_view b) { return a == b; }

// Compares byte by byte; equal sizes are required first, so b[i] stays in range.
bool without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, which bytes of UTF-8 names can be
    // where char is signed.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

using Env = std::vector<std::string>;
using Extra = std::vector<std::pair<std::string, std::string>>;

struct MergeCase {
  const char* name;
  Env inherited;
  Extra extra;
  SameName same_name;
  Env expected;
};

// Expected lists are compared in order: surviving inherited entries keep their places and added
// ones follow. Setting T in A=1, T=old, B=2 therefore gives A=1, B=2, T=new, not a replacement in
// the middle.
const MergeCase kMergeCases[] = {
    {"nothing added", {"A=1", "B=2"}, {}, exactly, {"A=1", "B=2"}},
    {"a new name comes last", {"A=1"}, {{"N", "v"}}, exactly, {"A=1", "N=v"}},
    {"a name set again replaces the inherited entry",
     {"A=1", "T=old", "B=2"},
     {{"T", "new"}},
     exactly,
     {"A=1", "B=2", "T=new"}},
    {"names that begin alike are other names",
     {"PATH=/bin", "PATHEXT=.EXE", "PAT=x"},
     {{"PATH", "/fake"}},
     exactly,
     {"PATHEXT=.EXE", "PAT=x", "PATH=/fake"}},
    {"a value with = and an empty value",
     {"A==x", "E="},
     {{"E", "a=b"}, {"F", ""}},
     exactly,
     {"A==x", "E=a=b", "F="}},
    {"case counts on POSIX", {"Path=/bin"}, {{"PATH", "/x"}}, exactly, {"Path=/bin", "PATH=/x"}},
    {"not on Windows",
     {"Path=C:\\bin", "x=1"},
     {{"PATH", "C:\\y"}},
     without_case,
     {"x=1", "PATH=C:\\y"}},
    {"Windows' hidden drive entries stay",
     {"=C:=C:\\work", "C=1"},
     {{"C", "2"}},
     without_case,
     {"=C:=C:\\work", "C=2"}},
    {"several added, in their order",
     {"B=0", "A=0"},
     {{"A", "1"}, {"B", "2"}, {"值", "😀 %x%"}},
     exactly,
     {"A=1", "B=2", "值=😀 %x%"}},
};

TEST(MergeEnvironment, SetsTheCommandsVariablesOverTheInheritedOnes) {
  for (const MergeCase& c : kMergeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(merge_environment(c.inherited, c.extra, c.same_name), c.expected);
  }
}

TEST(FinishedRun, AStreamCutShortIsMarkedWhereTheMessageLooks) {
  const std::string mark(kOutputCutMark);
  const ToolResult whole = finished_run(3, {"out\n", false}, {"err\n", false});
  EXPECT_EQ(whole.exit_code, 3);
  EXPECT_EQ(whole.out, "out\n");
  EXPECT_EQ(whole.err, "err\n");
  // Standard output was cut: standard error, which the message quotes first, says so too.
  const ToolResult out_cut = finished_run(0, {"out\n" + mark, true}, {"err", false});
  EXPECT_EQ(out_cut.out, "out\n" + mark);
  // "err" lacks a line end, so one is put before the mark.
  EXPECT_EQ(out_cut.err, "err\n" + mark);
  // With standard error empty, the mark stands alone, without a leading line break.
  EXPECT_EQ(finished_run(0, {mark, true}, {"", false}).err, mark);
  EXPECT_EQ(finished_run(0, {"", false}, {"e\n" + mark, true}).err, "e\n" + mark);
  // Both streams were cut, yet standard error carries the mark once, not twice.
  EXPECT_EQ(finished_run(0, {mark, true}, {"e\n" + mark, true}).err, "e\n" + mark);
}

TEST(NotStarted, IsAFailedRunWithTheReason) {
  const ToolResult result = not_started("takeown", "No such file or directory");
  // 127 is also what POSIX shells return for a command not found.
  EXPECT_EQ(result.exit_code, 127);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "无法启动 takeown: No such file or directory");
}

}  // namespace
}  // namespace valmoro
