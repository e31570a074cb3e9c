// A tool that writes 1 GiB across its two streams, interleaved in 64 KiB pieces: a runner
// that read one stream at a time would stall as soon as the other's pipe filled. The text
// must arrive whole, so this holds the full gigabyte in memory; it runs in the plain build
// only, not under the sanitizers (see CMakeLists.txt).
#include <gtest/gtest.h>

#include "../typed_deletion.h"
#include "fake_tools.h"
#include "sandbox_snapshot.h"
#include "tools/tool_runner.h"

namespace valmoro::test {
namespace {

constexpr unsigned long long kTotal = 1ull << 30;

TEST(HostileFlood, BothStreamsArriveWhole) {
  FakeTools fakes;
  fakes.plan("cmd 1 flood " + std::to_string(kTotal));
  const ToolResult result =
      run_tool({"cmd", CommandText{"/c rd /s /q \"x\""}, {}}, fakes.work().string());
  EXPECT_EQ(result.exit_code, 1);
  ASSERT_EQ(result.out.size(), kTotal / 2);
  ASSERT_EQ(result.err.size(), kTotal / 2);
  EXPECT_EQ(misplaced_flood_lines(result.out, 'o'), 0u);
  EXPECT_EQ(misplaced_flood_lines(result.err, 'e'), 0u);
}

TEST(HostileFlood, TheNextAttemptStillRuns) {
  FakeTools fakes;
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
