// The failure message and the holders found after it, on a scripted platform: the text before
// the block is the failure text unchanged, and the block names at most ten processes.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "in_use/holder_text.h"
#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ScriptedPlatform;

// The failure of a file whose every attempt ran silently, character by character as before.
const std::string kFileFailure =
    "删除失败！\n\n目标: C:\\d\\f.txt\n\n错误详情:\n[ps remove] 未知错误\n\n可能原因:\n"
    "1. 文件正在被其他程序占用（关闭程序后重试）\n"
    "2. 系统级保护文件（如 pagefile.sys、hiberfil.sys）\n"
    "3. 磁盘错误（运行 chkdsk C: 检查）\n"
    "4. 需要重启电脑进入安全模式删除";

std::vector<Holder> holders(int count) {
  std::vector<Holder> list;
  for (int i = 1; i <= count; ++i) {
    list.push_back({"程序 " + std::to_string(i) + ".exe", static_cast<std::uint32_t>(100 + i)});
  }
  return list;
}

struct BlockCase {
  std::vector<Holder> found;
  std::string block;  // what follows the failure text
};

TEST(HolderMessageTest, TheBlockFollowsTheUnchangedFailureText) {
  const BlockCase cases[] = {
      {{}, ""},
      {{{"notepad.exe", 1234}}, "\n\n正在使用它的程序:\nnotepad.exe（进程 1234）"},
      // Valmoro itself, running from the target, says so.
      {{{"valmoro.exe", 42, true}, {"notepad.exe", 1234}},
       "\n\n正在使用它的程序:\nvalmoro.exe（进程 42，Valmoro 本身）\nnotepad.exe（进程 1234）"},
      // A console program says so, and the advice to leave it or end it there follows once.
      {{{"cmd.exe", 7, false, true}, {"notepad.exe", 1234}, {"python.exe", 8000, false, true}},
       "\n\n正在使用它的程序:\ncmd.exe（进程 7，命令行程序）\nnotepad.exe（进程 1234）\n"
       "python.exe（进程 8000，命令行程序）\n"
       "命令行程序不会被要求关闭: 请在它的窗口中用 cd 离开此处，或在那里结束它。"},
      {holders(10),
       "\n\n正在使用它的程序:\n程序 1.exe（进程 101）\n程序 2.exe（进程 102）\n程序 3.exe（进程 "
       "103）\n程序 4.exe（进程 104）\n程序 5.exe（进程 105）\n程序 6.exe（进程 106）\n程序 "
       "7.exe（进程 107）\n程序 8.exe（进程 108）\n程序 9.exe（进程 109）\n程序 10.exe（进程 "
       "110）"},
      {holders(11),
       "\n\n正在使用它的程序:\n程序 1.exe（进程 101）\n程序 2.exe（进程 102）\n程序 3.exe（进程 "
       "103）\n程序 4.exe（进程 104）\n程序 5.exe（进程 105）\n程序 6.exe（进程 106）\n程序 "
       "7.exe（进程 107）\n程序 8.exe（进程 108）\n程序 9.exe（进程 109）\n程序 10.exe（进程 "
       "110）\n……共 11 个程序"},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.found.size() << " holders");
    EXPECT_EQ(holder_lines(c.found), c.block.empty() ? "" : c.block.substr(2));

    ScriptedPlatform script;
    DeletionPlatform platform = script.platform();
    std::vector<std::pair<std::string, bool>> asked;
    platform.find_holders = [&](const std::string& target, bool is_dir) {
      asked.emplace_back(target, is_dir);
      return c.found;
    };
    const DeleteOutcome outcome = force_delete("C:\\d\\f.txt", platform);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, kFileFailure + c.block);
    EXPECT_EQ(outcome.holders, c.found);
    // Asked once, after the last attempt, about what the tools got.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{"C:\\d\\f.txt", false}}));
    EXPECT_EQ(script.runs.size(), 6u);
  }
}

// Only a target that survived every attempt has holders worth naming; a lookup that throws
// names no one, and what it threw shows below the failure.
TEST(HolderMessageTest, AskedOnlyAfterEveryAttemptFailed) {
  struct Case {
    const char* name;
    const char* typed;
    bool present;
    std::optional<std::size_t> gone_after_run;
    bool throws;
    int asked;
  };
  const Case cases[] = {
      {"deleted", "C:\\d\\f.txt", true, 3, false, 0},
      {"not found", "C:\\d\\f.txt", false, std::nullopt, false, 0},
      {"refused root", "C:\\", true, std::nullopt, false, 0},
      {"empty", " ", true, std::nullopt, false, 0},
      {"failed, lookup throws", "C:\\d\\f.txt", true, std::nullopt, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform script;
    script.present = c.present;
    script.gone_after_run = c.gone_after_run;
    DeletionPlatform platform = script.platform();
    int asked = 0;
    platform.find_holders = [&](const std::string&, bool) -> std::vector<Holder> {
      ++asked;
      if (c.throws) throw std::runtime_error("lookup broke");
      return {{"x.exe", 1}};
    };
    const DeleteOutcome outcome = force_delete(c.typed, platform);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(outcome.holders.empty());
    if (c.throws) {
      EXPECT_EQ(outcome.msg, kFileFailure + "\n\n内部错误: lookup broke");
    }
  }
}

// A folder is looked through; a link to one is removed as the link, so only the link counts.
TEST(HolderMessageTest, AFolderIsAskedAsAFolderAndALinkAsItself) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "link " << link);
    ScriptedPlatform script;
    script.folder = true;
    DeletionPlatform platform = script.platform();
    platform.is_link = [link](const std::string&) { return link; };
    std::vector<std::pair<std::string, bool>> asked;
    platform.find_holders = [&](const std::string& target, bool is_dir) {
      asked.emplace_back(target, is_dir);
      return std::vector<Holder>{};
    };
    const DeleteOutcome outcome = force_delete("C:\\d", platform);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{"C:\\d", !link}}));
    EXPECT_EQ(outcome.surviving_is_dir, !link);
  }
}

// The lookup gets what the queries and tools got; the user still reads the path as typed.
TEST(HolderMessageTest, TheLookupGetsTheFormTheToolsGot) {
  ScriptedPlatform script;
  DeletionPlatform platform = script.platform();
  std::string asked;
  platform.find_holders = [&](const std::string& target, bool) {
    asked = target;
    return std::vector<Holder>{{"editor.exe", 7}};
  };
  const DeleteOutcome outcome = force_delete("C:\\d\\a.", platform);
  EXPECT_EQ(asked, "\\\\?\\C:\\d\\a.");
  EXPECT_EQ(outcome.surviving_target, asked);
  EXPECT_EQ(outcome.msg.substr(0, outcome.msg.find("\n\n错误详情")),
            "删除失败！\n\n目标: C:\\d\\a.");
  EXPECT_TRUE(outcome.msg.ends_with("\n\n正在使用它的程序:\neditor.exe（进程 7）"));
}

}  // namespace
}  // namespace valmoro
