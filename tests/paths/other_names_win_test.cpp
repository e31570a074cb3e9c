// Names of files with other names under Wine: the walk of a folder target and a file target
// remove them through their own handles, and the other names keep their attributes, content
// and every name but the one removed. Wine 8 lacks FileDispositionInfoEx, so this is the way
// without it: read-only cleared and set back through the one handle around the mark.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "paths/other_names.h"
#include "paths/tree_for_tools.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

bool present(const std::string& path) {
  return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the other names of a file keep: attributes, content and the count of names.
struct Kept {
  DWORD attributes;
  std::string content;
  DWORD names;
  bool operator==(const Kept&) const = default;
};

Kept kept(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  const Win32Handle file(CreateFileW(to_wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
  if (file.valid()) GetFileInformationByHandle(file.get(), &info);
  return {GetFileAttributesW(to_wide(path).c_str()), test::read_file(path), info.nNumberOfLinks};
}

void make_file(const std::string& path, DWORD attributes) {
  std::filesystem::create_directories(std::filesystem::path(to_wide(path)).parent_path());
  ASSERT_TRUE(test::write_file(path, "bytes of " + path)) << path;
  ASSERT_TRUE(SetFileAttributesW(to_wide(path).c_str(), attributes)) << path;
}

void link(const std::string& name, const std::string& file) {
  std::filesystem::create_directories(std::filesystem::path(to_wide(name)).parent_path());
  ASSERT_TRUE(CreateHardLinkW(to_wide(name).c_str(), to_wide(file).c_str(), nullptr)) << name;
}

// A store of a read-only and a writable file, and a node_modules of names of them: the names
// go, what is only the tree's stays for the tools, and the store is as it was but one name.
TEST(OtherNamesWin, TheWalkRemovesNamesOfFilesWithOthersAndTheStoreKeepsEverything) {
  ConfinedFolder folder("names-walk");
  const std::string store = folder.path() + "\\store";
  const std::string tree = folder.path() + "\\node_modules";
  make_file(store + "\\ro.js", FILE_ATTRIBUTE_READONLY);
  make_file(store + "\\rw.js", FILE_ATTRIBUTE_ARCHIVE);
  make_file(tree + "\\own.js", FILE_ATTRIBUTE_READONLY);
  link(tree + "\\.pnpm\\pkg@1\\node_modules\\pkg\\ro.js", store + "\\ro.js");
  link(tree + "\\rw.js", store + "\\rw.js");
  const Kept ro = kept(store + "\\ro.js"), rw = kept(store + "\\rw.js");
  ASSERT_EQ(ro.names, 2u);

  TreeForTools found;
  EXPECT_TRUE(prepare_tree_for_tools(tree, &found));

  EXPECT_EQ(found.entries, 5u);  // own.js, .pnpm and the three folders below it
  EXPECT_EQ(found.kept_with_other_names, "");
  EXPECT_FALSE(present(tree + "\\.pnpm\\pkg@1\\node_modules\\pkg\\ro.js"));
  EXPECT_FALSE(present(tree + "\\rw.js"));
  EXPECT_NE(GetFileAttributesW(to_wide(tree + "\\own.js").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(kept(store + "\\ro.js"), (Kept{ro.attributes, ro.content, 1}));
  EXPECT_EQ(kept(store + "\\rw.js"), (Kept{rw.attributes, rw.content, 1}));
}

// A name that is held open without shared deletion cannot go: the walk names it, the file and
// its other name are unchanged, and the rest of the tree is still walked.
TEST(OtherNamesWin, AHeldNameStaysAndIsNamed) {
  ConfinedFolder folder("names-held");
  const std::string original = folder.path() + "\\objects\\ab\\cdef";
  const std::string tree = folder.path() + "\\clone";
  const std::string other = folder.path() + "\\objects\\ab\\free";
  make_file(original, FILE_ATTRIBUTE_READONLY);
  make_file(other, FILE_ATTRIBUTE_READONLY);
  link(tree + "\\.git\\objects\\ab\\cdef", original);
  // Sharing is the file's, not the name's: a name of another file is free to go.
  link(tree + "\\.git\\objects\\ab\\free", other);
  const Kept before = kept(original);
  {
    const Win32Handle held(CreateFileW(to_wide(tree + "\\.git\\objects\\ab\\cdef").c_str(),
                                       GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                       nullptr));
    ASSERT_TRUE(held.valid());
    TreeForTools found;
    EXPECT_FALSE(prepare_tree_for_tools(tree, &found));
    EXPECT_EQ(found.kept_with_other_names, tree + "\\.git\\objects\\ab\\cdef");
    EXPECT_EQ(remove_name_with_others(tree + "\\.git\\objects\\ab\\cdef"), OtherNames::kNameKept);
  }
  EXPECT_TRUE(present(tree + "\\.git\\objects\\ab\\cdef"));
  EXPECT_FALSE(present(tree + "\\.git\\objects\\ab\\free"));
  EXPECT_EQ(kept(original), (Kept{before.attributes, before.content, 2}));
  EXPECT_EQ(kept(other).names, 1u);
}

// A file target that is a second name of a read-only document: the name goes, the document
// keeps its attributes and content; a file with one name, and a folder, are left to the tools.
TEST(OtherNamesWin, AFileTargetLosesOnlyItsNameWhereTheFileHasOthers) {
  ConfinedFolder folder("names-file");
  const std::string original = folder.path() + "\\文档\\合同.pdf";
  const std::string second = folder.path() + "\\备份\\合同.pdf";
  make_file(original, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  link(second, original);
  make_file(folder.path() + "\\alone.txt", FILE_ATTRIBUTE_READONLY);
  const Kept before = kept(original);

  EXPECT_EQ(remove_name_with_others(folder.path() + "\\alone.txt"), OtherNames::kNone);
  EXPECT_EQ(remove_name_with_others(folder.path() + "\\备份"), OtherNames::kNone);
  EXPECT_EQ(remove_name_with_others(folder.path() + "\\missing"), OtherNames::kNone);
  EXPECT_EQ(remove_name_with_others(second), OtherNames::kNameRemoved);

  EXPECT_FALSE(present(second));
  EXPECT_TRUE(present(folder.path() + "\\alone.txt"));
  EXPECT_EQ(kept(original), (Kept{before.attributes, before.content, 1}));
}

}  // namespace
}  // namespace valmoro
