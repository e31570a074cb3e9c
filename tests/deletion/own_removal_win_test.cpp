// Valmoro's own removal on real files under Wine: a tree far past MAX_PATH with names Win32
// rewrites and read-only, hidden and system entries, a file another process holds, and a file
// with a second name outside the tree. Wine 8 makes no Windows links, so links inside a tree
// and the swap of a folder for a link are tested natively (own_removal_test.cpp).
#include "deletion/own_removal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "win_holding.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

bool present(const std::string& path) {
  return GetFileAttributesW(to_wide("\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void make_folder(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW(to_wide("\\\\?\\" + path).c_str(), nullptr)) << path;
}

void make_file(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  ASSERT_TRUE(test::write_file("\\\\?\\" + path, path)) << path;
  ASSERT_TRUE(SetFileAttributesW(to_wide("\\\\?\\" + path).c_str(), attributes)) << path;
}

// About 420 characters deep, read-only at the bottom, with names Win32 would read as others
// (a device, a trailing dot or blank) as files and folders, and a read-only, hidden, system
// folder: gone whole, given as typed, with forward slashes or in the \\?\ form; what lies
// beside it (a folder whose name starts with the target's among it) stays.
TEST(OwnRemovalWin, RemovesADeepTreeWithNamesWin32RewritesAndReadOnlyEntries) {
  ConfinedFolder folder("own-removal-deep");
  const std::string beside = folder.path() + "\\树 😀 beside";
  make_folder(beside);
  make_file(folder.path() + "\\beside.txt");
  for (const char* form : {"plain", "forward", "extended"}) {
    SCOPED_TRACE(form);
    const std::string tree = folder.path() + "\\树 😀";
    std::string bottom = tree;
    make_folder(tree);
    for (char c : {'a', 'b', 'c'}) {
      bottom += "\\" + std::string(130, c);
      make_folder(bottom);
    }
    ASSERT_GT(bottom.size(), 400u);
    make_file(bottom + "\\read-only.txt", FILE_ATTRIBUTE_READONLY);
    for (const char* name : {"nul", "con.txt", "a.", "b "}) {
      make_file(tree + "\\" + name);
      make_folder(tree + "\\" + name + "d");
      make_folder(bottom + "\\" + name);
      make_file(bottom + "\\" + name + "\\" + name, FILE_ATTRIBUTE_READONLY);
    }
    make_folder(tree + "\\hidden");
    make_file(tree + "\\hidden\\inner.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(SetFileAttributesW(to_wide(tree + "\\hidden").c_str(), FILE_ATTRIBUTE_READONLY |
                                                                           FILE_ATTRIBUTE_HIDDEN |
                                                                           FILE_ATTRIBUTE_SYSTEM));

    std::string given = tree;
    if (std::string(form) == "forward") {
      for (char& c : given) c = c == '\\' ? '/' : c;
    } else if (std::string(form) == "extended") {
      given = "\\\\?\\" + tree;
    }
    const OwnRemovalResult result = own_removal(given);

    EXPECT_TRUE(result.gone) << result.message << ": " << result.stayed;
    EXPECT_EQ(result.stayed, "");
    EXPECT_FALSE(present(tree));
    EXPECT_TRUE(present(beside));
    EXPECT_TRUE(present(folder.path() + "\\beside.txt"));
    EXPECT_TRUE(present(folder.bin() + "\\cmd.exe"));
  }
}

TEST(OwnRemovalWin, RemovesAReadOnlyFileAndANameWin32Rewrites) {
  ConfinedFolder folder("own-removal-file");
  for (const char* name : {"只读.txt", "a.", "con.txt"}) {
    SCOPED_TRACE(name);
    const std::string file = folder.path() + "\\" + name;
    make_file(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    make_file(folder.path() + "\\a");
    const OwnRemovalResult result = own_removal(file);
    EXPECT_TRUE(result.gone) << result.message << ": " << result.stayed;
    EXPECT_FALSE(present(file));
    EXPECT_TRUE(present(folder.path() + "\\a"));
  }
}

// A file held open without letting others delete it stays, and so do the folders above it;
// everything else goes, and the message is the system's own for that file. Only entries in use
// stayed, which a path that cannot be reached at all is not.
TEST(OwnRemovalWin, AHeldFileStaysAndIsNamedWithTheSystemsMessage) {
  ConfinedFolder folder("own-removal-held");
  const std::string tree = folder.path() + "\\tree";
  make_folder(tree);
  make_folder(tree + "\\sub");
  make_file(tree + "\\sub\\held.txt");
  make_file(tree + "\\sub\\free.txt");
  make_file(tree + "\\top.txt");
  const test::HoldingProcess holder({"open", tree + "\\sub\\held.txt"});

  const OwnRemovalResult result = own_removal(tree);

  EXPECT_FALSE(result.gone);
  EXPECT_EQ(result.message, system_message(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(result.stayed, tree + "\\sub\\held.txt");
  EXPECT_TRUE(result.only_in_use);
  EXPECT_FALSE(own_removal(folder.path() + "\\none\\x.txt").only_in_use);
  EXPECT_TRUE(present(tree + "\\sub\\held.txt"));
  EXPECT_FALSE(present(tree + "\\sub\\free.txt"));
  EXPECT_FALSE(present(tree + "\\top.txt"));
}

// A chain of folders deeper than the removal lets an open lie below the target, so that parts
// of it are moved up into the target on the way: gone whole, and what lies beside it stays; with
// a file held open at the bottom, that file stays and is named where it then lies, inside the
// tree, and the rest goes.
TEST(OwnRemovalWin, RemovesAChainOfFoldersFarBelowTheTarget) {
  ConfinedFolder folder("own-removal-chain");
  make_folder(folder.path() + "\\tree2");
  make_file(folder.path() + "\\tree2\\beside.txt");
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    const std::string tree = folder.path() + "\\tree";
    std::string bottom = tree;
    make_folder(tree);
    for (int level = 0; level < 150; ++level) {
      bottom += "\\d";
      make_folder(bottom);
      if (level % 50 == 0) make_file(bottom + "\\f.txt", FILE_ATTRIBUTE_READONLY);
    }
    make_file(bottom + "\\held.txt");
    std::optional<test::HoldingProcess> holder;
    if (held) holder.emplace(std::vector<std::string>{"open", "\\\\?\\" + bottom + "\\held.txt"});

    const OwnRemovalResult result = own_removal(tree);

    EXPECT_EQ(result.gone, !held) << result.message << ": " << result.stayed;
    if (held) {
      EXPECT_EQ(result.message, system_message(ERROR_SHARING_VIOLATION));
      EXPECT_TRUE(result.only_in_use);
      EXPECT_EQ(result.stayed.rfind(tree + "\\", 0), 0u) << result.stayed;
      EXPECT_TRUE(result.stayed.ends_with("\\held.txt")) << result.stayed;
      EXPECT_TRUE(present(result.stayed)) << result.stayed;
      EXPECT_FALSE(present(tree + "\\d\\f.txt"));
      // Only the folders on the way to the held file are left.
      holder.reset();
      EXPECT_TRUE(own_removal(tree).gone);
    }
    EXPECT_FALSE(present(tree));
    EXPECT_TRUE(present(folder.path() + "\\tree2\\beside.txt"));
  }
}

// A read-only file with a second name outside the tree: the names share one set of attributes,
// so the outside one must stay read-only while the inside one goes. Wine 8 lacks
// FileDispositionInfoEx, so this runs the way without it: read-only off and back on through the
// one handle, around the mark for deletion.
TEST(OwnRemovalWin, AReadOnlyFileWithANameOutsideKeepsItsAttributes) {
  ConfinedFolder folder("own-removal-linked");
  const std::string tree = folder.path() + "\\tree";
  const std::string inside = tree + "\\inside.txt";
  const std::string outside = folder.path() + "\\outside.txt";
  make_folder(tree);
  make_file(outside, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(CreateHardLinkW(to_wide(inside).c_str(), to_wide(outside).c_str(), nullptr));
  const DWORD attributes = GetFileAttributesW(to_wide(outside).c_str());
  ASSERT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);

  const OwnRemovalResult result = own_removal(tree);

  EXPECT_TRUE(result.gone) << result.message << ": " << result.stayed;
  EXPECT_FALSE(present(tree));
  EXPECT_EQ(GetFileAttributesW(to_wide(outside).c_str()), attributes);
  EXPECT_EQ(test::read_file(outside), outside);
}

}  // namespace
}  // namespace valmoro
