// Under Wine, force_delete with the real runner and queries and Wine's own cmd on what it does
// not carry out as asked: a file held by a program that shares deletion, whose name stays once
// its deletion is accepted; a chain of folders whose Unix path passes Linux's PATH_MAX; and
// Unix symbolic links, which Wine lists as reparse points (to a folder) or not at all (to a
// file) and whose handles act on what they lead to. The chain and the links are made by the
// fixture wine_marked_and_links_setup, on T: and leading only into its own folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "deletion/own_removal.h"
#include "sandbox_snapshot.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;
using Clock = std::chrono::steady_clock;

const std::string kMarkedLine = "[valmoro] 已标记删除，占用它的程序关闭它后即消失: ";
const std::string kLinkLine = "[valmoro] 无法只删除链接本身，它指向的内容未被改动: ";

bool present(const std::string& path) {
  return GetFileAttributesW(to_wide("\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A program that shares everything, deletion too, as loggers, scanners and players open files.
HANDLE hold_sharing_deletion(const std::string& path) {
  return CreateFileW(to_wide("\\\\?\\" + path).c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

class MarkedAndLinksWine : public ::testing::Test {
 protected:
  MarkedAndLinksWine() : folder_("marked-links") {
    ConfinedFolder::install_fake(folder_.bin(), "takeown");
    ConfinedFolder::install_fake(folder_.bin(), "powershell");
  }

  DeleteOutcome timed_delete(const std::string& path) {
    const Clock::time_point start = Clock::now();
    DeleteOutcome outcome = force_delete(path, folder_.platform());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60)) << path;
    return outcome;
  }

  ConfinedFolder folder_;
};

// 25 folders deep, held: red within the minute with the file's own line, no "未知错误" and
// nothing to schedule at the restart; once the holder let go, the next deletion takes it all.
TEST_F(MarkedAndLinksWine, AHeldFileDeepInATreeIsToldAsMarkedAndGoesOnceLetGo) {
  const std::string tree = folder_.path() + "\\深层日志";
  std::string at = tree;
  std::filesystem::create_directory(to_wide(at));
  for (int level = 0; level < 25; ++level) {
    at += "\\层" + std::string(level < 10 ? "0" : "") + std::to_string(level);
    std::filesystem::create_directory(to_wide(at));
  }
  const std::string log = at + "\\app.log";
  ASSERT_TRUE(test::write_file(log, "line\n"));
  const HANDLE holder = hold_sharing_deletion(log);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  const DeleteOutcome held = timed_delete(tree);
  EXPECT_FALSE(held.ok);
  EXPECT_NE(held.msg.find(kMarkedLine + log), std::string::npos) << held.msg;
  EXPECT_EQ(held.msg.find("未知错误"), std::string::npos) << held.msg;
  EXPECT_TRUE(held.nothing_to_schedule);
  EXPECT_EQ(held.surviving_target, tree);

  CloseHandle(holder);
  const DeleteOutcome again = timed_delete(tree);
  EXPECT_TRUE(again.ok) << again.msg;
  EXPECT_FALSE(present(tree));
}

// The same holder of a file target: red as above while it holds on, and the name goes when it
// lets go; green where it lets go within the wait.
TEST_F(MarkedAndLinksWine, AHeldFileTargetIsToldAsMarkedOrGoesWhenLetGoWithinTheWait) {
  const std::string file = folder_.path() + "\\日志\\app.log";
  std::filesystem::create_directory(to_wide(folder_.path() + "\\日志"));
  ASSERT_TRUE(test::write_file(file, "line\n"));
  const HANDLE holder = hold_sharing_deletion(file);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const DeleteOutcome held = timed_delete(file);
  EXPECT_FALSE(held.ok);
  EXPECT_NE(held.msg.find(kMarkedLine + file), std::string::npos) << held.msg;
  EXPECT_EQ(held.msg.find("未知错误"), std::string::npos) << held.msg;
  EXPECT_TRUE(held.nothing_to_schedule);
  // As the line says: the name goes when its holder closes it.
  CloseHandle(holder);
  EXPECT_FALSE(present(file));

  ASSERT_TRUE(test::write_file(file, "line\n"));
  const HANDLE brief = hold_sharing_deletion(file);
  ASSERT_NE(brief, INVALID_HANDLE_VALUE);
  std::thread closer([brief] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    CloseHandle(brief);
  });
  const DeleteOutcome let_go = timed_delete(file);
  closer.join();
  EXPECT_TRUE(let_go.ok) << let_go.msg;
  EXPECT_EQ(let_go.msg, "删除成功！");
  EXPECT_FALSE(present(file));
}

// 40 folders of 60 characters each, past PATH_MAX on the Unix side: green.
TEST_F(MarkedAndLinksWine, AChainPastTheUnixPathLimitGoes) {
  const std::string chain = "T:\\marked-chain\\链";
  ASSERT_TRUE(present(chain));
  const DeleteOutcome outcome = timed_delete(chain);
  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_FALSE(present(chain));
}

// Links to a folder outside, to "..", to "." and to a read-only file outside, and a link as
// the target: red, naming a link, within the minute; everything behind the links keeps its
// name, mode and content, and each link is still there.
TEST_F(MarkedAndLinksWine, LinksAreLeftAndNothingBehindThemChanges) {
  const std::filesystem::path outside = L"T:\\marked-links\\外面";
  const test::Snapshot before = test::take_snapshot(outside);
  ASSERT_FALSE(before.empty());
  const std::wstring read_only = L"T:\\marked-links\\外面\\只读.txt";
  ASSERT_NE(GetFileAttributesW(read_only.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  const struct {
    const char* target;
    std::vector<const char*> links;
  } cases[] = {
      {"T:\\marked-links\\链接", {"T:\\marked-links\\链接"}},
      {"T:\\marked-links\\树",
       {"T:\\marked-links\\树\\sub\\to_outside", "T:\\marked-links\\树\\up",
        "T:\\marked-links\\树\\dot"}},
      {"T:\\marked-links\\树3", {"T:\\marked-links\\树3\\flink.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const DeleteOutcome outcome = timed_delete(c.target);
    EXPECT_FALSE(outcome.ok);
    bool named = false;
    for (const char* link : c.links) {
      named = named || outcome.msg.find(kLinkLine + link) != std::string::npos;
      EXPECT_TRUE(present(link)) << link;
    }
    EXPECT_TRUE(named) << outcome.msg;
    EXPECT_TRUE(outcome.nothing_to_schedule);
    EXPECT_EQ(test::differences(before, test::take_snapshot(outside)), std::vector<std::string>{});
    EXPECT_NE(GetFileAttributesW(read_only.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  }
}

}  // namespace
}  // namespace valmoro
