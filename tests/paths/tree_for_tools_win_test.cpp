// The walk of a folder target and the removal of a link, as far as Wine lets them run. Wine 8
// makes no Windows links (mklink /j fails, CreateSymbolicLinkW makes nothing) and shows a Unix
// symbolic link as a plain entry, so here the walk meets plain trees only, and the removal
// runs on plain entries; the links themselves are tested natively (tree_for_tools_test.cpp and the
// hostile table).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "paths/reparse_tag.h"
#include "paths/tree_for_tools.h"
#include "sandbox_snapshot.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

bool present(const std::string& path) {
  return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Folders of every kind the walk opens, nested, with attributes set, a name Win32 would
// rewrite and a path beyond MAX_PATH: the walk lists them all, finds no link and changes
// nothing.
TEST(TreeForToolsWin, APlainTreeIsWalkedWholeAndLeftAsItWas) {
  ConfinedFolder folder("walk-plain");
  const std::string tree = folder.path() + "\\树 😀";
  const std::string deep = tree + "\\" + std::string(120, 'a') + "\\" + std::string(120, 'b');
  std::filesystem::create_directories(to_wide("\\\\?\\" + deep + "\\c"));
  std::filesystem::create_directories(to_wide(tree + "\\hidden\\inner"));
  std::filesystem::create_directories(to_wide("\\\\?\\" + tree + "\\ends in a dot."));
  ASSERT_TRUE(test::write_file(tree + "\\hidden\\inner\\f.txt", "f"));
  ASSERT_TRUE(test::write_file("\\\\?\\" + deep + "\\c\\far.txt", "far"));
  ASSERT_TRUE(test::write_file("\\\\?\\" + tree + "\\ends in a dot.\\x.txt", "x"));
  ASSERT_TRUE(test::write_file(tree + "\\ro.txt", "r"));
  SetFileAttributesW(to_wide(tree + "\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW(to_wide(tree + "\\hidden").c_str(),
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
  const std::filesystem::path root(to_wide(tree));
  const test::Snapshot before = test::take_snapshot(root);
  ASSERT_GE(before.size(), 10u);

  EXPECT_TRUE(prepare_tree_for_tools(tree));
  std::string forward = tree;
  for (char& c : forward) c = c == '\\' ? '/' : c;
  EXPECT_TRUE(prepare_tree_for_tools(forward));
  EXPECT_TRUE(prepare_tree_for_tools("\\\\?\\" + tree));
  EXPECT_TRUE(prepare_tree_for_tools(tree + "\\"));

  EXPECT_EQ(test::differences(before, test::take_snapshot(root)), std::vector<std::string>{});
  SetFileAttributesW(to_wide(tree + "\\hidden").c_str(), FILE_ATTRIBUTE_NORMAL);
  test::remove_tree(root);
}

// Names Win32 rewrites, among files and folders and deep down, and a full path past the plain
// limit: the walk notes each, as it lists; a tree of plain names is noted as needing nothing.
TEST(TreeForToolsWin, NotesWhatThePlainFormMissesInside) {
  const struct {
    const char* what;
    std::vector<std::string> files;  // below the tree, made in the extended form
    bool needs_extended_form;
  } cases[] = {
      {"plain names", {"a.txt", "sub\\b", "sub\\c\\.hidden", "nula\\x"}, false},
      {"nul", {"a.txt", "nul"}, true},
      {"con.txt deep down", {"sub\\c\\con.txt"}, true},
      {"a file ending in a dot", {"a."}, true},
      {"a folder ending in a blank", {"b \\in.txt"}, true},
      {"a device folder in upper case", {"AUX\\in.txt"}, true},
      {"a file 300 units down",
       {std::string(120, 'p') + "\\" + std::string(120, 'q') + "\\" + std::string(60, 'r')},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfinedFolder folder("walk-finds");
    const std::string tree = folder.path() + "\\tree";
    for (const std::string& file : c.files) {
      const std::filesystem::path path(to_wide("\\\\?\\" + tree + "\\" + file));
      std::filesystem::create_directories(path.parent_path());
      ASSERT_TRUE(test::write_file(from_wide(path.wstring()), "x"));
    }
    TreeForTools found;
    EXPECT_TRUE(prepare_tree_for_tools(tree, &found));
    EXPECT_EQ(found.needs_extended_form, c.needs_extended_form);
    test::remove_tree(std::filesystem::path(to_wide(tree)));
  }
}

// Counted in UTF-16 units from the folder's path, as Win32 counts: 247 fit, 248 do not.
TEST(TreeForToolsWin, NotesAPathInsidePastThePlainLimit) {
  for (const std::size_t length : {std::size_t{247}, std::size_t{248}}) {
    SCOPED_TRACE(length);
    ConfinedFolder folder("walk-limit");
    const std::string tree = folder.path() + "\\树";
    const std::string middle = tree + "\\" + std::string(120, 'p');
    const std::size_t used = to_wide(middle).size() + 1;
    std::filesystem::create_directories(to_wide(middle));
    ASSERT_TRUE(test::write_file("\\\\?\\" + middle + "\\" + std::string(length - used, 'f'), "x"));
    TreeForTools found;
    EXPECT_TRUE(prepare_tree_for_tools(tree, &found));
    EXPECT_EQ(found.needs_extended_form, length > 247);
    test::remove_tree(std::filesystem::path(to_wide(tree)));
  }
}

TEST(TreeForToolsWin, WalksNothingThatIsNoFolder) {
  ConfinedFolder folder("walk-none");
  ASSERT_TRUE(test::write_file(folder.path() + "\\file", "x"));
  EXPECT_FALSE(prepare_tree_for_tools(folder.path() + "\\file"));
  EXPECT_FALSE(prepare_tree_for_tools(folder.path() + "\\missing"));
  EXPECT_TRUE(present(folder.path() + "\\file"));
}

// The platform-free reading agrees with the SDK's own macro and values.
TEST(TreeForToolsWin, TheReparseTagReadingMatchesTheSdk) {
  const DWORD tags[] = {IO_REPARSE_TAG_SYMLINK,
                        IO_REPARSE_TAG_MOUNT_POINT,
                        IO_REPARSE_TAG_DEDUP,
                        IO_REPARSE_TAG_CLOUD,
                        IO_REPARSE_TAG_APPEXECLINK,
                        IO_REPARSE_TAG_AF_UNIX,
                        IO_REPARSE_TAG_WCI,
                        IO_REPARSE_TAG_WCI_1,
                        0x20000000,
                        0};
  for (const DWORD tag : tags) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(is_name_surrogate(tag), IsReparseTagNameSurrogate(tag) != 0);
    EXPECT_EQ(classify_walk_entry(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, tag) ==
                  WalkEntry::kLink,
              IsReparseTagNameSurrogate(tag) != 0);
  }
  EXPECT_EQ(classify_walk_entry(FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK),
            WalkEntry::kLink);
  EXPECT_EQ(classify_walk_entry(FILE_ATTRIBUTE_DIRECTORY, 0), WalkEntry::kFolder);
}

}  // namespace
}  // namespace valmoro
