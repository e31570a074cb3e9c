// A tool that writes 1 GiB across its two streams, interleaved in 64 KiB pieces: a runner
// that read one stream at a time would stall as soon as the other's pipe filled. The text
// must arrive whole, so this holds the full gigabyte in memory; it runs in the plain build
// only, not under the sanitizers (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "deletion/force_delete.h"
#include "deletion/tool_runner.h"
#include "emulated_tools.h"
#include "sandbox_snapshot.h"

namespace valmoro::test {
namespace {

using fake::EmulatedTools;

constexpr unsigned long long kTotal = 1ull << 30;
constexpr size_t kLine = 64;

// Counts the lines that differ from what the fake wrote: "<tag><62-digit number>\n".
size_t wrong_lines(const std::string& text, char tag) {
  size_t wrong = 0;
  char expected[kLine + 1];
  for (size_t k = 0; k * kLine < text.size(); ++k) {
    std::snprintf(expected, sizeof expected, "%c%062zu", tag, k);
    expected[kLine - 1] = '\n';
    if (text.size() < (k + 1) * kLine || std::memcmp(text.data() + k * kLine, expected, kLine))
      ++wrong;
  }
  return wrong;
}

TEST(HostileFlood, BothStreamsArriveWhole) {
  EmulatedTools fakes;
  fakes.plan("cmd 1 flood " + std::to_string(kTotal));
  const ToolResult result = run_tool({"cmd", CommandText{"/c rd /s /q \"x\""}, {}});
  EXPECT_EQ(result.exit_code, 1);
  ASSERT_EQ(result.out.size(), kTotal / 2);
  ASSERT_EQ(result.err.size(), kTotal / 2);
  EXPECT_EQ(wrong_lines(result.out, 'o'), 0u);
  EXPECT_EQ(wrong_lines(result.err, 'e'), 0u);
}

TEST(HostileFlood, TheNextAttemptStillRuns) {
  EmulatedTools fakes;
  const fs::path target = fakes.work() / "target";
  make_file(target);
  make_file(fakes.work() / "sibling.txt");
  const Snapshot before = take_snapshot(fakes.work(), target);
  fakes.plan("cmd 1 flood " + std::to_string(kTotal));
  const DeleteOutcome outcome = force_delete(target.string());
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.msg, "删除成功！");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(differences(before, take_snapshot(fakes.work(), target)), std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace valmoro::test
