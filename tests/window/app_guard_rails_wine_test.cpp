// The two guard rails through the real window under Wine: a drive root, and a path that
// depends on the working folder, each typed and confirmed, with the real force_delete and
// Wine's own cmd.exe behind them. This program runs in a prefix of its own
// (tests/window/CMakeLists.txt) whose drive T: holds nothing but it and what the test makes:
// a rail that gave way would cost that drive alone, not the drive the other tests share.
#include <windows.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "deletion/deletion_platform.h"
#include "sandbox_snapshot.h"

namespace valmoro::test {
namespace {

// Everything on T: but what Wine or the test itself writes while it runs.
Snapshot drive_t() {
  Snapshot all = take_snapshot(fs::path(L"T:"));
  std::erase_if(all, [](const auto& entry) {
    return entry.first.starts_with("tmp") || entry.first.starts_with("work");
  });
  return all;
}

class AppGuardRailsWine : public AppTest {
 protected:
  AppGuardRailsWine() : confined_("guard-rails") {
    make_file(fs::path(L"T:\\keep.txt"));
    make_folder_with_file(fs::path(L"T:\\keep_dir"));
    make_file(fs::path(L"T:\\sibling.bin"));
    build({.platform = native_platform()});
  }
  ~AppGuardRailsWine() override {
    for (const wchar_t* path : {L"T:\\keep.txt", L"T:\\sibling.bin", L"T:\\keep_dir\\inner.txt"})
      DeleteFileW(path);
    RemoveDirectoryW(L"T:\\keep_dir");
  }

  void expect_refused(const std::string& typed, const std::string& message) {
    SCOPED_TRACE(typed);
    questions.clear();
    set_field(typed);
    press_delete();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(result(), message);
    EXPECT_EQ(colour(), "red");
    EXPECT_EQ(field(), typed);
    EXPECT_FALSE(delete_button_disabled());
  }

  ConfinedFolder confined_;  // stops the test unless T: is there and Z: is not
};

TEST_F(AppGuardRailsWine, ADriveRootIsRefusedAndEverythingOnTheDriveStays) {
  const Snapshot before = drive_t();
  ASSERT_GT(before.size(), 4u);
  const std::string root = "不能强制删除整个磁盘或共享的根目录:\n";
  for (const char* typed : {"T:\\", "T:/", "T:\\\\"}) expect_refused(typed, root + typed);
  // Named as Win32 resolves the dots: the root they lead to.
  expect_refused("t:\\.", root + "t:\\");
  expect_refused("T:\\keep_dir\\..", root + "T:\\");
  expect_refused("\"T:\\\"", root + "T:\\");
  expect_refused("\\\\?\\T:\\", root + "\\\\?\\T:\\");
  EXPECT_EQ(differences(before, drive_t()), std::vector<std::string>{});
}

TEST_F(AppGuardRailsWine, ABareNameIsRefusedWithTheWorkingFolderOnTheDrive) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"T:\\"));
  const Snapshot before = drive_t();
  const std::string refusal = "请输入完整路径（以盘符开头，例如 C:\\文件夹\\文件）:\n";
  for (const char* typed : {"sibling.bin", ".\\sibling.bin", "T:sibling.bin", "\\sibling.bin",
                            "keep_dir", "keep_dir\\inner.txt"})
    expect_refused(typed, refusal + typed);
  // Nothing there: answered as before.
  expect_refused("missing.bin", "找不到目标:\nmissing.bin");
  EXPECT_TRUE(GetFileAttributesW(L"T:\\sibling.bin") != INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(differences(before, drive_t()), std::vector<std::string>{});
}

}  // namespace
}  // namespace valmoro::test
