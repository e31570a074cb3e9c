// The parent folder's open and what an entry opened relative to it is, on real Wine files:
// the one way the own removal, the removal of a shared name and every walk ask both. Wine 8
// makes no Windows links, so the links' rows of that reading are tested by their reparse tags
// (reparse_tag_test.cpp).
#include "paths/handles_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

TEST(FolderHandlesWin, TheParentFolderIsOpenedForTheEntryThePathNames) {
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
    ASSERT_TRUE(parent.folder.valid()) << parent.error;
    EXPECT_EQ(parent.error, 0u);
    EXPECT_EQ(parent.name, c.name);
    Win32Handle entry;
    ASSERT_TRUE(open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, entry).ok());
    const std::optional<EntryKind> kind = entry_kind(entry.get());
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(kind->kind, c.kind);
    EXPECT_NE(kind->attributes & c.attribute, 0u);
  }
  SetFileAttributesW(to_wide(base + "\\read-only").c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(to_wide(dotted).c_str());
}

// A path that names no entry of a folder opens nothing; a folder that is not there gives the
// system's own error.
TEST(FolderHandlesWin, NoParentFolderForARootOrAMissingFolder) {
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
    EXPECT_EQ(parent.error, c.error);
  }
}

}  // namespace
}  // namespace valmoro
