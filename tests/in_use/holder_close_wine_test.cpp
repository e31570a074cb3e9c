// Asking holders to close, under Wine: helpers with a window (tests/fixtures/
// win_window_holder.cpp) that close on WM_CLOSE or ignore it, one without a window
// (win_holder.cpp), and a windowed one under a system program's name.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "in_use/holder_close.h"
#include "win_holding.h"

namespace valmoro {
namespace {

using namespace std::chrono_literals;
using test::ConfinedFolder;
using test::HoldingProcess;

class HolderCloseWine : public ::testing::Test {
 protected:
  HolderCloseWine() : folder_("close") {}

  // A windowed helper that closes on WM_CLOSE (`close`) or ignores it (`ignore`), holding the
  // folder's file; `exe` runs a copy under another name.
  HoldingProcess windowed(const char* mode, const std::string& exe = {}) {
    return HoldingProcess(
        {mode, file()},
        exe.empty() ? HoldingProcess::beside_this_program(HoldingProcess::kWindowImage) : exe);
  }
  std::string file() const { return folder_.path() + "\\held.txt"; }
  // The windowed helper copied into the folder under `name`.
  std::string copy_named(const std::string& name) const {
    const std::string copy = folder_.path() + "\\" + name;
    std::filesystem::copy_file(
        to_wide(HoldingProcess::beside_this_program(HoldingProcess::kWindowImage)), to_wide(copy));
    return copy;
  }

  void SetUp() override { ASSERT_TRUE(test::write_file(file(), "x")); }

  ConfinedFolder folder_;
};

Holder windowed_holder(const HoldingProcess& helper) {
  return {HoldingProcess::kWindowImage, helper.pid()};
}

TEST_F(HolderCloseWine, OnlyAProgramWithAWindowThatIsNotTheSystemsATerminalOrOursCanBeAsked) {
  const HoldingProcess with_window = windowed("close");
  const HoldingProcess without_window({"open", file()});
  const HoldingProcess system_named = windowed("close", copy_named("SvcHost.exe"));
  const HoldingProcess explorer_named = windowed("close", copy_named("explorer.exe"));
  // Closing a terminal's window ends every program in it; a console program's window is the
  // console's.
  const HoldingProcess terminal_named = windowed("close", copy_named("WindowsTerminal.exe"));
  const HoldingProcess host_named = windowed("close", copy_named("conhost.exe"));
  const HoldingProcess console = windowed("close");
  const std::vector<Holder> holders = {
      {HoldingProcess::kImage, without_window.pid()},
      windowed_holder(with_window),
      {"SvcHost.exe", system_named.pid()},
      {"explorer.exe", explorer_named.pid()},
      {"WindowsTerminal.exe", terminal_named.pid()},
      {"conhost.exe", host_named.pid()},
      {HoldingProcess::kWindowImage, console.pid(), false, true},
      {"in_use_wine_tests.exe", GetCurrentProcessId()},
      // A pid that is now another program's than the one the lookup named.
      {"notepad.exe", with_window.pid()},
  };
  EXPECT_EQ(askable_holders(holders), std::vector<Holder>{windowed_holder(with_window)});
}

TEST_F(HolderCloseWine, AHelperThatClosesOnWmCloseEndsAndTheWaitStopsEarly) {
  HoldingProcess helper = windowed("close");
  const std::vector<Holder> asked = {windowed_holder(helper)};
  ask_holders_to_close(asked);
  const auto start = std::chrono::steady_clock::now();
  wait_for_holders(asked, 20s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  // The wait may stop before the helper's end: once its window has gone it is given a moment,
  // which a busy Wine can take longer than to end a process. The helper ends all the same, as
  // it was asked to; one never asked never ends.
  EXPECT_FALSE(helper.running(30000));
  // Its file is free again: nothing else holds it.
  EXPECT_TRUE(DeleteFileW(to_wide(file()).c_str())) << GetLastError();
}

TEST_F(HolderCloseWine, AHelperThatIgnoresItIsWaitedForToTheBoundAndNeverEnded) {
  HoldingProcess helper = windowed("ignore");
  const std::vector<Holder> asked = {windowed_holder(helper)};
  ask_holders_to_close(asked);
  const auto start = std::chrono::steady_clock::now();
  wait_for_holders(asked, 1500ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 1500ms);
  EXPECT_LT(waited, 5s);
  EXPECT_TRUE(helper.running());
  EXPECT_FALSE(DeleteFileW(to_wide(file()).c_str()));
}

// One without a window left is given a moment to end, then no longer waited for.
TEST_F(HolderCloseWine, AProgramWithoutWindowsIsNotWaitedForToTheBound) {
  HoldingProcess without_window({"open", file()});
  const std::vector<Holder> holders = {{HoldingProcess::kImage, without_window.pid()}};
  ask_holders_to_close(holders);
  const auto start = std::chrono::steady_clock::now();
  wait_for_holders(holders, 20s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_TRUE(without_window.running());
  const auto empty_start = std::chrono::steady_clock::now();
  wait_for_holders({}, 20s);
  EXPECT_LT(std::chrono::steady_clock::now() - empty_start, 1s);
}

}  // namespace
}  // namespace valmoro
