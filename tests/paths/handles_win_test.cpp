// The parent folder's open and what an entry opened relative to it is, on real Wine files:
// the one way the own removal, the removal of a shared name and every walk ask both; and the
// errors and the attribute clearing that all of them share. Wine 8
// makes no Windows links, so the links' rows of that reading are tested by their reparse tags
// (reparse_tag_test.cpp).
#include "paths/handles_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

TEST(HandlesWin, TheParentFolderIsOpenedForTheEntryThePathNames) {
  ConfinedFolder folder("parent-folder");
  const std::string base = folder.path();
  ASSERT_TRUE(CreateDirectoryW(to_wide(base + "\\sub").c_str(), nullptr));
  ASSERT_TRUE(test::write_file(base + "\\sub\\file.txt", "x"));
  ASSERT_TRUE(test::write_file(base + "\\read-only", "x"));
  ASSERT_TRUE(SetFileAttributesW(to_wide(base + "\\read-only").c_str(), FILE_ATTRIBUTE_READONLY));
  // A name Win32 rewrites in its plain form: only the extended one reaches it.
  const std::string dotted = "\\\\?\\" + base + "\\a.";
  ASSERT_TRUE(CreateDirectoryW(to_wide(dotted).c_str(), nullptr));

  const struct {
    std::string path;
    std::wstring name;
    WalkEntry kind;
    DWORD attribute;  // one the entry's own attributes carry
  } cases[] = {
      {base + "\\sub\\file.txt", L"file.txt", WalkEntry::kFile, FILE_ATTRIBUTE_ARCHIVE},
      {base + "\\sub\\\\", L"sub", WalkEntry::kFolder, FILE_ATTRIBUTE_DIRECTORY},
      {base + "/sub/file.txt", L"file.txt", WalkEntry::kFile, FILE_ATTRIBUTE_ARCHIVE},
      {base + "\\read-only", L"read-only", WalkEntry::kFile, FILE_ATTRIBUTE_READONLY},
      {base + "\\a.", L"a.", WalkEntry::kFolder, FILE_ATTRIBUTE_DIRECTORY},
      {dotted, L"a.", WalkEntry::kFolder, FILE_ATTRIBUTE_DIRECTORY},
      {"T:\\work", L"work", WalkEntry::kFolder, FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ParentFolder parent = open_parent_folder(c.path);
    ASSERT_TRUE(parent.folder.valid()) << parent.error.value();
    EXPECT_FALSE(parent.error);
    EXPECT_EQ(parent.name, c.name);
    Win32Handle entry;
    ASSERT_TRUE(open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, entry).ok());
    EntryKind kind;
    ASSERT_FALSE(entry_kind(entry.get(), kind));
    EXPECT_EQ(kind.kind, c.kind);
    EXPECT_NE(kind.attributes & c.attribute, 0u);
  }
  SetFileAttributesW(to_wide(base + "\\read-only").c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(to_wide(dotted).c_str());
}

// A path that names no entry of a folder opens nothing; a folder that is not there gives the
// system's own error.
TEST(HandlesWin, NoParentFolderForARootOrAMissingFolder) {
  ConfinedFolder folder("no-parent-folder");
  const struct {
    std::string path;
    DWORD error;
  } cases[] = {
      {"T:\\", ERROR_INVALID_NAME},
      {"T:", ERROR_INVALID_NAME},
      {"\\\\?\\T:\\", ERROR_INVALID_NAME},
      {folder.path() + "\\gone\\file.txt", ERROR_FILE_NOT_FOUND},
      {folder.path() + "\\gone\\deeper\\file.txt", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ParentFolder parent = open_parent_folder(c.path);
    EXPECT_FALSE(parent.folder.valid());
    EXPECT_EQ(parent.error, win32_error(c.error));
  }
}

// What ntdll answers reaches every caller as the Win32 error it tells causes by (a sharing
// violation is an entry in use to the own removal), with the status kept beside it.
TEST(HandlesWin, AnNtStatusGivesTheWin32ErrorAndKeepsTheStatus) {
  ConfinedFolder folder("nt-results");
  const std::string held = folder.path() + "\\held.txt";
  ASSERT_TRUE(test::write_file(held, "x"));
  // Open without shared deletion, as a program that holds it is.
  const Win32Handle holder(CreateFileW(to_wide(held).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
  ASSERT_TRUE(holder.valid());
  const ParentFolder parent = open_parent_folder(held);
  ASSERT_TRUE(parent.folder.valid());
  const struct {
    std::wstring name;
    ACCESS_MASK access;
    NTSTATUS status;
    DWORD error;
  } cases[] = {
      {L"held.txt", DELETE, static_cast<NTSTATUS>(0xC0000043), ERROR_SHARING_VIOLATION},
      {L"gone.txt", FILE_READ_ATTRIBUTES, static_cast<NTSTATUS>(0xC0000034), ERROR_FILE_NOT_FOUND},
      {L"held.txt", FILE_READ_ATTRIBUTES, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(from_wide(c.name) + " " + std::to_string(c.access));
    Win32Handle entry;
    const NtResult opened = open_in_folder(parent.folder.get(), c.name, c.access, entry);
    EXPECT_EQ(opened.status, c.status);
    EXPECT_EQ(opened.error, std::error_code(static_cast<int>(c.error), std::system_category()));
    EXPECT_EQ(opened.ok(), c.error == 0);
    EXPECT_EQ(entry.valid(), c.error == 0);
  }
  // Two statuses a caller tells apart though both are a denial to Win32.
  for (const NTSTATUS status : {kStatusAccessDenied, kStatusDeletePending}) {
    const NtResult denied = nt_result(status);
    EXPECT_EQ(denied.status, status);
    EXPECT_EQ(denied.error, win32_error(ERROR_ACCESS_DENIED));
  }
}

// Clearing takes off the bits given and nothing else, leaves the times, and where no attribute
// stays sets FILE_ATTRIBUTE_NORMAL (0 would change nothing).
TEST(HandlesWin, ClearingAttributesTakesOffTheGivenBitsOnly) {
  ConfinedFolder folder("clear-attributes");
  constexpr DWORD kSet = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  constexpr DWORD kAsked = kSet | FILE_ATTRIBUTE_SYSTEM;
  const struct {
    const char* name;
    DWORD bits;
    DWORD left;
  } cases[] = {
      {"read-only-cleared", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN},
      {"all-cleared", kAsked, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = to_wide(folder.path() + "\\" + c.name);
    ASSERT_TRUE(test::write_file(from_wide(path), "x"));
    const FILETIME old_time{0x12345678, 0x01D00000};
    {
      const Win32Handle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(file.valid());
      ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &old_time));
    }
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), kSet));
    {
      Win32Handle entry;
      ASSERT_FALSE(open_path(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, entry));
      EXPECT_FALSE(clear_attributes(entry.get(), kSet, c.bits));
    }
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(after.dwFileAttributes & kAsked, c.left);
    EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &old_time), 0);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A refused deletion clears the bits given, where the entry holds any, and is tried once more;
// a caller that answers instead keeps the entry as it was.
TEST(HandlesWin, DeleteThroughClearsTheGivenAttributesOnlyWhenRefused) {
  ConfinedFolder folder("delete-through");
  constexpr DWORD kSet = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  const InsteadOfClearing keep_as_it_is = [](HANDLE, const std::error_code& refused) {
    return std::optional<std::error_code>(refused);
  };
  const InsteadOfClearing clear_all_the_same = [](HANDLE, const std::error_code&) {
    return std::optional<std::error_code>();
  };
  const struct {
    const char* name;
    DWORD bits;
    InsteadOfClearing instead;
    bool gone;
  } cases[] = {
      {"read-only-cleared", FILE_ATTRIBUTE_READONLY, {}, true},
      {"caller-clears-too", FILE_ATTRIBUTE_READONLY, clear_all_the_same, true},
      {"bits-not-held", FILE_ATTRIBUTE_SYSTEM, {}, false},
      {"caller-answers", FILE_ATTRIBUTE_READONLY, keep_as_it_is, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = to_wide(folder.path() + "\\" + c.name);
    ASSERT_TRUE(test::write_file(from_wide(path), "x"));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), kSet));
    {
      Win32Handle entry;
      ASSERT_FALSE(open_path(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, entry));
      const std::error_code error = delete_through(entry.get(), kSet, c.bits, c.instead);
      EXPECT_EQ(error, c.gone ? std::error_code() : win32_error(ERROR_ACCESS_DENIED));
    }
    const DWORD after = GetFileAttributesW(path.c_str());
    if (c.gone) {
      EXPECT_EQ(after, INVALID_FILE_ATTRIBUTES);
    } else {
      ASSERT_NE(after, INVALID_FILE_ATTRIBUTES);
      EXPECT_EQ(after & kSet, kSet);
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
}

}  // namespace
}  // namespace valmoro
