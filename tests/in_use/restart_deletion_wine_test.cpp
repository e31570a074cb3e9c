// The scheduler on Wine: what it writes into the Session Manager's
// PendingFileRenameOperations, read back as the system reads it at its next start. Runs in a
// prefix of its own (tests/in_use/CMakeLists.txt), and puts the value back as it found it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "in_use/restart_deletion.h"
#include "pending_renames_win.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;
using test::PendingRename;

// The operations this test added, after those that were there.
std::vector<PendingRename> added_since(const std::vector<PendingRename>& before) {
  std::vector<PendingRename> now = test::pending_renames();
  EXPECT_GE(now.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin()));
  now.erase(now.begin(), now.begin() + std::min(before.size(), now.size()));
  return now;
}

PendingRename deletion_of(const std::string& path) { return {"\\??\\" + path, ""}; }

// The sources are the expected ones, in any order, and each entry (the first of a pair) comes
// before the folder that holds it (the second), the target itself last.
void expect_sources(const std::vector<std::string>& sources, std::vector<std::string> expected,
                    const std::vector<std::pair<std::string, std::string>>& before_holder,
                    const std::string& target) {
  std::vector<std::string> sorted_sources = sources;
  std::sort(sorted_sources.begin(), sorted_sources.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_sources, expected);
  auto position = [&](const std::string& s) {
    return std::find(sources.begin(), sources.end(), s) - sources.begin();
  };
  for (const auto& [entry, holder] : before_holder)
    EXPECT_LT(position(entry), position(holder)) << entry;
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources.back(), target);
}

class RestartDeletionWine : public ::testing::Test {
 protected:
  RestartDeletionWine() : folder_("restart"), saved_(test::pending_renames_value()) {}
  ~RestartDeletionWine() override {
    EXPECT_TRUE(test::restore_pending_renames_value(saved_));
    // The folder's own clean-up knows only plain names.
    for (const std::string& path : extended_files_) DeleteFileW(to_wide(path).c_str());
    for (const std::string& path : extended_dirs_) RemoveDirectoryW(to_wide(path).c_str());
  }

  void make_dir(const std::string& path) {
    ASSERT_TRUE(std::filesystem::create_directory(to_wide(path))) << path;
  }
  void make_file(const std::string& path) { ASSERT_TRUE(test::write_file(path, "x")) << path; }

  ConfinedFolder folder_;
  std::vector<std::string> extended_files_;
  std::vector<std::string> extended_dirs_;  // removed after the files, deepest first
  const std::optional<std::wstring> saved_;
};

TEST_F(RestartDeletionWine, AFileIsWrittenAsItsNtPath) {
  ASSERT_TRUE(can_delete_at_restart());
  const std::string file = folder_.path() + "\\locked 文件.txt";
  make_file(file);
  const std::vector<PendingRename> before = test::pending_renames(saved_);
  const RestartSchedule schedule = schedule_restart_deletion(file, false);
  EXPECT_TRUE(schedule.ok) << schedule.error;
  EXPECT_EQ(schedule.scheduled, 1u);
  EXPECT_EQ(added_since(before), std::vector<PendingRename>{deletion_of(file)});
  EXPECT_TRUE(std::filesystem::exists(to_wide(file)));  // nothing goes before the restart
}

// Every entry before the folder that holds it, and the target last. A name that Win32 would
// rewrite ("尾点." without its dot) goes in the \\?\ form, which the system takes as it is.
TEST_F(RestartDeletionWine, AFolderGoesEntryByEntryDeepestFirstAndItselfLast) {
  const std::string tree = folder_.path() + "\\tree";
  make_dir(tree);
  make_file(tree + "\\a.txt");
  make_dir(tree + "\\sub");
  make_file(tree + "\\sub\\b.txt");
  make_dir(tree + "\\sub\\deeper");
  make_file(tree + "\\sub\\deeper\\c.txt");
  const std::string dotted = "\\\\?\\" + tree + "\\尾点.";
  make_file(dotted);
  extended_files_.push_back(dotted);
  const std::vector<PendingRename> before = test::pending_renames(saved_);
  const RestartSchedule schedule = schedule_restart_deletion(tree, true);
  EXPECT_TRUE(schedule.ok) << schedule.error;
  EXPECT_EQ(schedule.scheduled, 7u);

  const std::vector<PendingRename> added = added_since(before);
  std::vector<std::string> sources;
  for (const PendingRename& op : added) {
    EXPECT_EQ(op.target, "") << op.source;
    sources.push_back(op.source);
  }
  const std::string nt = "\\??\\" + tree;
  std::vector<std::string> expected = {nt + "\\a.txt",
                                       nt + "\\sub\\b.txt",
                                       nt + "\\sub",
                                       nt + "\\sub\\deeper\\c.txt",
                                       nt + "\\sub\\deeper",
                                       nt + "\\尾点.",
                                       nt};
  expect_sources(sources, expected,
                 {{nt + "\\sub\\deeper\\c.txt", nt + "\\sub\\deeper"},
                  {nt + "\\sub\\deeper", nt + "\\sub"},
                  {nt + "\\sub\\b.txt", nt + "\\sub"}},
                 nt);
}

// A folder that only the \\?\ form reaches ("尾点." and "nul") is gone through all the same, and
// what is inside it goes in that form too, each before the folder that holds it.
TEST_F(RestartDeletionWine, AFolderWin32WouldRewriteIsGoneThroughInTheExtendedForm) {
  const std::string tree = folder_.path() + "\\tree";
  make_dir(tree);
  const std::string extended = "\\\\?\\" + tree;
  for (const char* name : {"尾点.", "nul"}) {
    make_dir(extended + "\\" + name);
    make_file(extended + "\\" + name + "\\inner.txt");
    extended_files_.push_back(extended + "\\" + name + "\\inner.txt");
    extended_dirs_.push_back(extended + "\\" + name);
  }
  const std::vector<PendingRename> before = test::pending_renames(saved_);
  const RestartSchedule schedule = schedule_restart_deletion(tree, true);
  EXPECT_TRUE(schedule.ok) << schedule.error;
  EXPECT_EQ(schedule.scheduled, 5u);

  std::vector<std::string> sources;
  for (const PendingRename& op : added_since(before)) sources.push_back(op.source);
  const std::string nt = "\\??\\" + tree;
  expect_sources(
      sources,
      {nt + "\\nul", nt + "\\nul\\inner.txt", nt + "\\尾点.", nt + "\\尾点.\\inner.txt", nt},
      {{nt + "\\尾点.\\inner.txt", nt + "\\尾点."}, {nt + "\\nul\\inner.txt", nt + "\\nul"}}, nt);
}

// A folder that cannot be gone through stops the walk with the system's own message; the
// target is not written, since it would not be empty at the restart.
TEST_F(RestartDeletionWine, AFolderThatCannotBeListedStopsWithTheSystemsMessage) {
  const std::string missing = folder_.path() + "\\gone";
  const std::vector<PendingRename> before = test::pending_renames(saved_);
  const RestartSchedule schedule = schedule_restart_deletion(missing, true);
  EXPECT_FALSE(schedule.ok);
  EXPECT_EQ(schedule.scheduled, 0u);
  EXPECT_EQ(schedule.error, system_message(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(schedule.error.empty());
  EXPECT_EQ(added_since(before), std::vector<PendingRename>{});
}

}  // namespace
}  // namespace valmoro
