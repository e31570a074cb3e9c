// Valmoro's own removal on real files: links inside, a tree past MAX_PATH with read-only
// entries at the bottom, a link swapped in for a folder while the removal runs, and what
// stays.
#include "deletion/own_removal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "fake_tools.h"
#include "sandbox_snapshot.h"
#include "without_dac_override.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using test::differences;
using test::FakeTools;
using test::make_file;
using test::make_folder_with_file;
using test::make_tree_with_links;
using test::Outside;
using test::Snapshot;
using test::take_snapshot;

// Everything in the fakes' folder but the tree: what the removal must leave as it was.
Snapshot around(const FakeTools& fakes, const fs::path& tree) {
  return take_snapshot(fakes.root(), tree);
}

// The ways out of a tree that a removal could take: links to a folder, to a file, a dangling
// one, one two levels down, and one that leads back into the tree.
TEST(OwnRemoval, RemovesATreeAndEachLinkInsideAsALink) {
  FakeTools fakes;
  const Outside outside(fakes.root());
  const fs::path tree = fakes.work() / "tree";
  make_tree_with_links(tree, outside);
  make_folder_with_file(fakes.work() / "tree-beside");
  const Snapshot before = around(fakes, tree);

  const OwnRemovalResult result = own_removal(tree.string());

  EXPECT_TRUE(result.gone) << result.message << ": " << result.stayed;
  EXPECT_EQ(result.stayed, "");
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_EQ(differences(before, around(fakes, tree)), std::vector<std::string>{});
}

// Past MAX_PATH and past what any single component holds, with the bottom folder and its file
// read-only to their owner. The removal runs where root's override of permissions does not
// reach, so the read-only folder really refuses until the removal gives its owner the rights.
TEST(OwnRemoval, RemovesADeepTreeWithReadOnlyEntriesAtTheBottom) {
  FakeTools fakes;
  const fs::path tree = fakes.work() / "deep";
  fs::path bottom = tree;
  for (int level = 0; level < 4; ++level)
    bottom /= std::string(100, static_cast<char>('a' + level));
  fs::create_directories(bottom);
  make_file(bottom / "read-only.txt");
  ASSERT_GT(bottom.string().size(), 400u);
  ::chmod((bottom / "read-only.txt").c_str(), 0444);
  ::chmod(bottom.c_str(), 0555);
  make_file(fakes.work() / "beside.txt");
  const Snapshot before = around(fakes, tree);

  OwnRemovalResult result;
  test::run_without_dac_override([&] { result = own_removal(tree.string()); });

  EXPECT_TRUE(result.gone) << result.message << ": " << result.stayed;
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_EQ(differences(before, around(fakes, tree)), std::vector<std::string>{});
}

// Between a folder's listing and the removal of its entries, one of them, a folder, is moved
// away and a link to the outside put in its place: the link goes as a link, and what it leads
// to, and the folder moved away, stay whole. Then the same one level down, once the folder is
// already open: the link that takes its name goes too.
TEST(OwnRemoval, ALinkSwappedInForAFolderGoesAndNothingBehindItIsTouched) {
  for (const char* swapped_when : {"tree listed", "folder listed"}) {
    SCOPED_TRACE(swapped_when);
    FakeTools fakes;
    const Outside outside(fakes.root());
    const fs::path tree = fakes.work() / "tree";
    const fs::path swapped = tree / "a";
    make_folder_with_file(swapped / "b");
    make_file(tree / "z.txt");
    const fs::path listed = std::string(swapped_when) == "tree listed" ? tree : swapped;
    const fs::path moved = fakes.root() / "moved away";
    int swaps = 0;
    const AfterListing swap = [&](const std::string& folder) {
      if (folder != listed.string() || swaps++ > 0) return;
      fs::rename(swapped, moved);
      fs::create_directory_symlink(outside.folder, swapped);
    };
    const Snapshot outside_before = take_snapshot(outside.folder);

    const OwnRemovalResult result = own_removal(tree.string(), swap);

    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(result.gone) << result.message << ": " << result.stayed;
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(differences(outside_before, take_snapshot(outside.folder)),
              std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(outside.file));
    // Moved away before it was opened, the folder is no part of the tree any more; moved away
    // while open, it had been the tree's, and its entries went.
    if (listed == tree) {
      EXPECT_TRUE(fs::exists(moved / "b" / "inner.txt"));
    } else {
      EXPECT_TRUE(fs::exists(moved));
      EXPECT_FALSE(fs::exists(moved / "b"));
    }
  }
}

// A file, a link to a folder and the same link named with a trailing separator: each goes as
// itself, and a link's destination stays whole.
TEST(OwnRemoval, AFileOrALinkGivenAsTheTargetGoesAsItself) {
  FakeTools fakes;
  const Outside outside(fakes.root());
  const fs::path file = fakes.work() / "file.txt";
  const fs::path link = fakes.work() / "link";
  const fs::path slashed = fakes.work() / "slashed";
  make_file(file);
  fs::create_directory_symlink(outside.folder, link);
  fs::create_directory_symlink(outside.folder, slashed);
  const Snapshot outside_before = take_snapshot(fakes.root(), fakes.work());

  for (const std::string& path : {file.string(), link.string(), slashed.string() + "//"}) {
    SCOPED_TRACE(path);
    const OwnRemovalResult result = own_removal(path);
    EXPECT_TRUE(result.gone) << result.message << ": " << result.stayed;
  }

  EXPECT_TRUE(fs::is_empty(fakes.work()));
  EXPECT_EQ(differences(outside_before, take_snapshot(fakes.root(), fakes.work())),
            std::vector<std::string>{});
}

// The folder that holds the target is no part of it: its permissions are never changed, so a
// target it will not let go stays, and the system's message and the target's path say so. A
// tree's own folder that refuses is opened up; the next one that stays is the one named.
TEST(OwnRemoval, WhatStaysIsNamedAndTheTargetsFolderIsNeverChanged) {
  FakeTools fakes;
  const fs::path locked = fakes.work() / "locked";
  make_folder_with_file(locked / "tree" / "inner");
  ::chmod(locked.c_str(), 0555);

  OwnRemovalResult result;
  test::run_without_dac_override([&] { result = own_removal((locked / "tree").string()); });

  EXPECT_FALSE(result.gone);
  EXPECT_EQ(result.message, std::system_category().message(EACCES));
  EXPECT_EQ(result.stayed, (locked / "tree").string());
  struct stat st;
  ASSERT_EQ(::stat(locked.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0555u);
  // Everything inside it went; only the folder itself stays.
  EXPECT_TRUE(fs::is_empty(locked / "tree"));
  ::chmod(locked.c_str(), 0755);

  for (const char* name : {".", ".."}) {
    const std::string path = (fakes.work() / name).string();
    result = own_removal(path);
    EXPECT_FALSE(result.gone);
    EXPECT_EQ(result.message, std::system_category().message(EINVAL));
    EXPECT_EQ(result.stayed, path);
  }
  EXPECT_TRUE(fs::exists(locked / "tree"));
  EXPECT_EQ(own_removal((fakes.work() / "missing").string()).message,
            std::system_category().message(ENOENT));
}

}  // namespace
}  // namespace valmoro
