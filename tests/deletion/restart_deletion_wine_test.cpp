// The scheduler on Wine: what it writes into the Session Manager's
// PendingFileRenameOperations, read back as the system reads it at its next start. Runs in a
// prefix of its own (platform_edge.cmake), and puts the value back as it found it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "deletion/restart_deletion.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

const wchar_t* const kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const kPending = L"PendingFileRenameOperations";

// The value's bytes as they stand; nothing when there is no value.
std::optional<std::wstring> pending_value() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD size = 0;
  std::optional<std::wstring> value;
  if (RegQueryValueExW(key, kPending, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::wstring data(size / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key, kPending, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
      data.resize(size / sizeof(wchar_t));
      value = data;
    }
  }
  RegCloseKey(key);
  return value;
}

void restore_pending_value(const std::optional<std::wstring>& value) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key),
            ERROR_SUCCESS);
  if (value) {
    RegSetValueExW(key, kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(value->data()),
                   static_cast<DWORD>(value->size() * sizeof(wchar_t)));
  } else {
    RegDeleteValueW(key, kPending);
  }
  RegCloseKey(key);
}

// The operations in order, each a source and a target as the system reads them: a source,
// its NUL, the new name (empty for a deletion) and its NUL, until an empty source.
struct Operation {
  std::string source;
  std::string target;
  bool operator==(const Operation&) const = default;
};

std::vector<Operation> operations(const std::optional<std::wstring>& value) {
  std::vector<Operation> list;
  if (!value) return list;
  const std::wstring& data = *value;
  std::size_t at = 0;
  auto next = [&]() {
    const std::size_t end = std::min(data.find(L'\0', at), data.size());
    std::wstring text = data.substr(at, end - at);
    at = end + 1;
    return from_wide(text);
  };
  while (at < data.size() && data[at] != L'\0') {
    std::string source = next();
    std::string target = at < data.size() ? next() : std::string();
    list.push_back({source, target});
  }
  return list;
}

// The operations this test added, after those that were there.
std::vector<Operation> added_since(const std::vector<Operation>& before) {
  std::vector<Operation> now = operations(pending_value());
  EXPECT_GE(now.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin()));
  now.erase(now.begin(), now.begin() + std::min(before.size(), now.size()));
  return now;
}

Operation deletion_of(const std::string& path) { return {"\\??\\" + path, ""}; }

class RestartDeletionWine : public ::testing::Test {
 protected:
  RestartDeletionWine() : folder_("restart"), saved_(pending_value()) {}
  ~RestartDeletionWine() override {
    restore_pending_value(saved_);
    // The folder's own clean-up knows only plain names.
    for (const std::string& path : extended_files_) DeleteFileW(to_wide(path).c_str());
  }

  void make_dir(const std::string& path) {
    ASSERT_TRUE(std::filesystem::create_directory(to_wide(path))) << path;
  }
  void make_file(const std::string& path) { ASSERT_TRUE(test::write_file(path, "x")) << path; }

  ConfinedFolder folder_;
  std::vector<std::string> extended_files_;
  const std::optional<std::wstring> saved_;
};

TEST_F(RestartDeletionWine, AFileIsWrittenAsItsNtPath) {
  ASSERT_TRUE(can_delete_at_restart());
  const std::string file = folder_.path() + "\\locked 文件.txt";
  make_file(file);
  const std::vector<Operation> before = operations(saved_);
  const RestartSchedule schedule = schedule_restart_deletion(file, false);
  EXPECT_TRUE(schedule.ok) << schedule.error;
  EXPECT_EQ(schedule.scheduled, 1u);
  EXPECT_EQ(added_since(before), std::vector<Operation>{deletion_of(file)});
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
  const std::vector<Operation> before = operations(saved_);
  const RestartSchedule schedule = schedule_restart_deletion(tree, true);
  EXPECT_TRUE(schedule.ok) << schedule.error;
  EXPECT_EQ(schedule.scheduled, 7u);

  const std::vector<Operation> added = added_since(before);
  std::vector<std::string> sources;
  for (const Operation& op : added) {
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
  std::vector<std::string> sorted_sources = sources;
  std::sort(sorted_sources.begin(), sorted_sources.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_sources, expected);
  auto position = [&](const std::string& s) {
    return std::find(sources.begin(), sources.end(), s) - sources.begin();
  };
  EXPECT_LT(position(nt + "\\sub\\deeper\\c.txt"), position(nt + "\\sub\\deeper"));
  EXPECT_LT(position(nt + "\\sub\\deeper"), position(nt + "\\sub"));
  EXPECT_LT(position(nt + "\\sub\\b.txt"), position(nt + "\\sub"));
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources.back(), nt);
}

// A folder that cannot be gone through stops the walk with the system's own message; the
// target is not written, since it would not be empty at the restart.
TEST_F(RestartDeletionWine, AFolderThatCannotBeListedStopsWithTheSystemsMessage) {
  const std::string missing = folder_.path() + "\\gone";
  const std::vector<Operation> before = operations(saved_);
  const RestartSchedule schedule = schedule_restart_deletion(missing, true);
  EXPECT_FALSE(schedule.ok);
  EXPECT_EQ(schedule.scheduled, 0u);
  EXPECT_EQ(schedule.error, system_message(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(schedule.error.empty());
  EXPECT_EQ(added_since(before), std::vector<Operation>{});
}

}  // namespace
}  // namespace valmoro
