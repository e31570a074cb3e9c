// The holder lookup under Wine: helper processes (tests/fixtures/win_holder.cpp) hold files on
// the confined drive, without sharing deletion, as an editor does, or run from there or load a
// DLL from there, as a program does, with no handle to it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "../deletion/failure_text.h"
#include "../deletion/typed_deletion.h"
#include "base/own_exe_path_win.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "in_use/holder_lookup.h"
#include "in_use/holder_text.h"
#include "own_holder_entries.h"
#include "win_holding.h"

namespace valmoro {
namespace {

using test::failure;
using test::own_holder_entries;

using test::ConfinedFolder;
using test::HoldingProcess;

class HolderLookupWine : public ::testing::Test {
 protected:
  HolderLookupWine() : folder_("holders") {
    // Wine has no takeown and its powershell is a stub; the fakes log, and powershell deletes.
    ConfinedFolder::install_fake(folder_.bin(), "takeown");
    ConfinedFolder::install_fake(folder_.bin(), "powershell");
  }

  // The folder's tools, with the lookup that the folder's platform leaves out.
  DeletionPlatform naming_platform() const {
    DeletionPlatform platform = folder_.platform();
    platform.find_holders = find_holders;
    return platform;
  }

  ConfinedFolder folder_;
};

// The helper is a console program, and is named as one.
Holder named(const HoldingProcess& helper) {
  return {HoldingProcess::kImage, helper.pid(), false, true};
}
const std::string kConsoleLineEnd = "，命令行程序）\n" + std::string(kConsoleAdvice);

// The system's message for a sharing violation as a failure's [valmoro] line shows it: without
// the full stop the system ends it with.
std::string sharing_violation() {
  std::string said = system_message(ERROR_SHARING_VIOLATION);
  for (const std::string stop : {".", "。"}) {
    if (said.ends_with(stop)) return said.substr(0, said.size() - stop.size());
  }
  ADD_FAILURE() << "no full stop ends the system's message: " << said;
  return said;
}

std::string upper(const std::string& text) {
  std::wstring wide = to_wide(text);
  for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towupper(c));
  return from_wide(wide);
}

TEST_F(HolderLookupWine, NamesTheHelperThatHoldsAFile) {
  const std::string file = folder_.path() + "\\被占用 locked.txt";
  const std::string sibling = folder_.path() + "\\被占用 locked.txt2";
  ASSERT_TRUE(test::write_file(file, "x"));
  ASSERT_TRUE(test::write_file(sibling, "y"));
  const HoldingProcess helper({"open", file});
  // This process's own handle is not a holder to name.
  const HANDLE ours = CreateFileW(to_wide(file).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(ours, INVALID_HANDLE_VALUE);

  EXPECT_EQ(find_holders(file, false), std::vector<Holder>{named(helper)});
  // Windows compares names without regard to case, and the \\?\ form names the same file.
  EXPECT_EQ(find_holders(upper(file), false), std::vector<Holder>{named(helper)});
  EXPECT_EQ(find_holders("\\\\?\\" + file, false), std::vector<Holder>{named(helper)});
  EXPECT_EQ(find_holders(sibling, false), std::vector<Holder>{});
  CloseHandle(ours);
}

// A case twin is another entry, though Wine would find either name case-blind: its holder is
// not the target's. The twins on T: come from Linux (tests/in_use/CMakeLists.txt).
TEST_F(HolderLookupWine, AHolderOfACaseTwinIsNotTheTargets) {
  const HoldingProcess file_twin({"open", "T:\\twins\\HELD.txt"});
  const HoldingProcess folder_twin({"open", "T:\\twins\\DIR\\sub\\inner.txt"});
  EXPECT_EQ(find_holders("T:\\twins\\held.txt", false), std::vector<Holder>{});
  EXPECT_EQ(find_holders("T:\\twins\\HELD.txt", false), std::vector<Holder>{named(file_twin)});
  EXPECT_EQ(find_holders("T:\\twins\\dir", true), std::vector<Holder>{});
  EXPECT_EQ(find_holders("T:\\twins\\DIR", true), std::vector<Holder>{named(folder_twin)});
}

TEST_F(HolderLookupWine, NamesWhatHoldsAFileInsideAFolder) {
  const std::string dir = folder_.path() + "\\d";
  std::filesystem::create_directories(to_wide(dir + "\\sub"));
  std::filesystem::create_directories(to_wide(dir + "2"));  // a sibling whose name starts the same
  ASSERT_TRUE(test::write_file(dir + "\\sub\\inner.txt", "x"));
  ASSERT_TRUE(test::write_file(dir + "2\\beside.txt", "y"));
  const HoldingProcess inside({"open", dir + "\\sub\\inner.txt"});
  const HoldingProcess beside({"open", dir + "2\\beside.txt"});

  EXPECT_EQ(find_holders(dir, true), std::vector<Holder>{named(inside)});
  EXPECT_EQ(find_holders(dir + "2", true), std::vector<Holder>{named(beside)});
  EXPECT_EQ(find_holders(dir, false), std::vector<Holder>{});  // as a file: only itself
}

// Wine keeps a process's current folder as an open handle, as Windows does.
TEST_F(HolderLookupWine, NamesAHelperWorkingInTheFolder) {
  const std::string dir = folder_.path() + "\\w";
  std::filesystem::create_directories(to_wide(dir + "\\sub"));
  const HoldingProcess working({"enter", dir + "\\sub"});
  EXPECT_EQ(find_holders(dir, true), std::vector<Holder>{named(working)});
}

// A copy of the helper in a folder, to be run from there; its name is not the helper's own.
std::string copy_of_helper(const std::string& folder) {
  std::filesystem::create_directories(to_wide(folder));
  const std::string exe = folder + "\\更新 updater.exe";
  std::filesystem::copy_file(to_wide(HoldingProcess::beside_this_program(HoldingProcess::kImage)),
                             to_wide(exe));
  return exe;
}

// A running program's exe holds no handle in the table: its program file names it.
TEST_F(HolderLookupWine, NamesAHelperRunningFromTheFolderWithNoFileOpen) {
  const std::string dir = folder_.path() + "\\app";
  const std::string exe = copy_of_helper(dir + "\\bin");
  std::filesystem::create_directories(to_wide(dir + "2"));  // a sibling whose name starts the same
  ASSERT_TRUE(test::write_file(dir + "\\bin\\readme.txt", "beside the exe"));
  const HoldingProcess running({"run"}, exe);
  const std::vector<Holder> it{{"更新 updater.exe", running.pid(), false, true}};

  EXPECT_EQ(find_holders(dir, true), it);
  EXPECT_EQ(find_holders(upper(dir), true), it);
  EXPECT_EQ(find_holders(exe, false), it);
  EXPECT_EQ(find_holders("\\\\?\\" + exe, false), it);
  EXPECT_EQ(find_holders(dir + "\\bin\\readme.txt", false), std::vector<Holder>{});
  EXPECT_EQ(find_holders(dir + "2", true), std::vector<Holder>{});
  EXPECT_EQ(find_holders(dir, false), std::vector<Holder>{});  // as a file: only itself
}

// Nor does a loaded DLL: the process's modules name it.
TEST_F(HolderLookupWine, NamesAHelperThatLoadedADllFromTheFolder) {
  const std::string dir = folder_.path() + "\\plugins";
  std::filesystem::create_directories(to_wide(dir));
  const std::string dll = dir + "\\插件 plugin.dll";
  std::filesystem::copy_file(
      to_wide(HoldingProcess::beside_this_program("valmoro_witness_dll.dll")), to_wide(dll));
  const HoldingProcess loading({"load", dll});

  EXPECT_EQ(find_holders(dir, true), std::vector<Holder>{named(loading)});
  EXPECT_EQ(find_holders(upper(dll), false), std::vector<Holder>{named(loading)});
  EXPECT_EQ(find_holders(dll + "2", false), std::vector<Holder>{});
}

// This process counts where it runs from the target or has loaded a module from it, marked as
// its own; a file it merely holds open does not make it a holder. Other runs of this same test
// program may be running from the same folder: they are named, but not as this one.
TEST_F(HolderLookupWine, NamesThisProcessAsItsOwnWhereItRunsFromOrLoadsFromTheTarget) {
  const std::uint32_t own = GetCurrentProcessId();
  const std::string exe = from_wide(own_exe_path());
  const std::string image = exe.substr(exe.find_last_of('\\') + 1);
  EXPECT_EQ(own_holder_entries(find_holders(exe, false), own),
            (std::vector<Holder>{{image, own, true}}));
  EXPECT_EQ(own_holder_entries(find_holders(exe.substr(0, exe.find_last_of('\\')), true), own),
            (std::vector<Holder>{{image, own, true}}));

  const std::string dir = folder_.path() + "\\own plugins";
  std::filesystem::create_directories(to_wide(dir));
  const std::string dll = dir + "\\插件 plugin.dll";
  std::filesystem::copy_file(
      to_wide(HoldingProcess::beside_this_program("valmoro_witness_dll.dll")), to_wide(dll));
  const std::string held = folder_.path() + "\\own held.txt";
  ASSERT_TRUE(test::write_file(held, "x"));
  const HANDLE ours = CreateFileW(to_wide(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(ours, INVALID_HANDLE_VALUE);
  EXPECT_EQ(find_holders(dir, true), std::vector<Holder>{});
  const HMODULE loaded = LoadLibraryW(to_wide(dll).c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(find_holders(dir, true), (std::vector<Holder>{{image, own, true}}));
  EXPECT_EQ(find_holders(dll, false), (std::vector<Holder>{{image, own, true}}));
  EXPECT_EQ(find_holders(held, false), std::vector<Holder>{});
  FreeLibrary(loaded);
  CloseHandle(ours);
}

// Through the real platform: every attempt, Valmoro's own removal last, fails on the sharing
// violation, the outcome is red and the failure text, unchanged, is followed by the block that
// names the helper.
TEST_F(HolderLookupWine, AFailedDeletionNamesTheHelper) {
  const std::string file = folder_.path() + "\\locked.txt";
  ASSERT_TRUE(test::write_file(file, "x"));
  const HoldingProcess helper({"open", file});

  const DeleteOutcome outcome = force_delete(file, naming_platform());

  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, failure(file, "[valmoro] " + sharing_violation() + ": " + file) +
                             "\n\n正在使用它的程序:\nvalmoro_win_holder.exe（进程 " +
                             std::to_string(helper.pid()) + kConsoleLineEnd);
  EXPECT_EQ(outcome.holders, std::vector<Holder>{named(helper)});
  EXPECT_NE(GetFileAttributesW(to_wide(file).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HolderLookupWine, AFailedFolderDeletionNamesTheHelper) {
  const std::string dir = folder_.path() + "\\tree";
  std::filesystem::create_directories(to_wide(dir + "\\sub"));
  ASSERT_TRUE(test::write_file(dir + "\\sub\\held.txt", "x"));
  const HoldingProcess helper({"open", dir + "\\sub\\held.txt"});

  const DeleteOutcome outcome = force_delete(dir, naming_platform());

  EXPECT_FALSE(outcome.ok);
  const std::string block =
      "\n\n可能原因:\n1. 文件正在被其他程序占用（关闭程序后重试）\n2. 系统级保护文件（如 "
      "pagefile.sys、hiberfil.sys）\n3. 磁盘错误（运行 chkdsk C: 检查）\n4. "
      "需要重启电脑进入安全模式删除\n\n正在使用它的程序:\nvalmoro_win_holder.exe（进程 " +
      std::to_string(helper.pid()) + kConsoleLineEnd;
  EXPECT_TRUE(outcome.msg.rfind("删除失败！\n\n目标: " + dir + "\n\n错误详情:\n", 0) == 0)
      << outcome.msg;
  // The held file is what stayed of the tree.
  EXPECT_TRUE(outcome.msg.ends_with("\n[valmoro] " + sharing_violation() + ": " + dir +
                                    "\\sub\\held.txt" + block))
      << outcome.msg;
  EXPECT_NE(GetFileAttributesW(to_wide(dir + "\\sub\\held.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The exe of a running program cannot be deleted: the folder stays, and the program is named.
TEST_F(HolderLookupWine, AFailedFolderDeletionNamesTheProgramRunningFromIt) {
  const std::string dir = folder_.path() + "\\program";
  const std::string exe = copy_of_helper(dir);
  const HoldingProcess running({"run"}, exe);

  const DeleteOutcome outcome = force_delete(dir, naming_platform());

  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.msg.rfind("删除失败！\n\n目标: " + dir + "\n\n错误详情:\n", 0) == 0)
      << outcome.msg;
  EXPECT_TRUE(outcome.msg.ends_with("\n\n正在使用它的程序:\n更新 updater.exe（进程 " +
                                    std::to_string(running.pid()) + kConsoleLineEnd))
      << outcome.msg;
  EXPECT_EQ(outcome.holders,
            (std::vector<Holder>{{"更新 updater.exe", running.pid(), false, true}}));
  EXPECT_NE(GetFileAttributesW(to_wide(exe).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace valmoro
