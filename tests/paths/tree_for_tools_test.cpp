// The tools' tree made ready on real files: links and names of files with others taken out.
#include "paths/tree_for_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf16.h"
#include "paths/other_names.h"

#include "fake_tools.h"
#include "sandbox_snapshot.h"
#include "without_dac_override.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using test::differences;
using test::FakeTools;
using test::kLinksInTree;
using test::make_file;
using test::make_folder_with_file;
using test::make_tree_with_links;
using test::Outside;
using test::Snapshot;
using test::take_snapshot;

// The snapshot with the entries named left out.
Snapshot without(Snapshot shot, const std::vector<std::string>& names) {
  for (const std::string& name : names) shot.erase(name);
  return shot;
}

TEST(TreeForTools, RemovesEveryLinkInsideAsALinkAndNothingElse) {
  FakeTools fakes;
  const Outside outside(fakes.root());
  const fs::path tree = fakes.work() / "tree";
  make_tree_with_links(tree, outside);
  make_file(tree / "a" / "name ending in a dot.");
  const Snapshot outside_before = take_snapshot(fakes.root(), fakes.work());
  const Snapshot tree_before = take_snapshot(tree);

  TreeForTools found;
  EXPECT_TRUE(prepare_tree_for_tools(tree.string(), &found));
  // What the recursive tools meet afterwards: every file and folder inside, no link.
  EXPECT_EQ(found.entries, tree_before.size() - kLinksInTree.size());

  EXPECT_EQ(differences(without(tree_before, kLinksInTree), take_snapshot(tree)),
            std::vector<std::string>{});
  EXPECT_EQ(differences(outside_before, take_snapshot(fakes.root(), fakes.work())),
            std::vector<std::string>{});
  // A tree without links: nothing to do, and nothing done.
  EXPECT_TRUE(prepare_tree_for_tools(tree.string(), &found));
  EXPECT_EQ(take_snapshot(tree).size(), tree_before.size() - kLinksInTree.size());
  EXPECT_EQ(found.entries, tree_before.size() - kLinksInTree.size());
}

struct FindingCase {
  const char* what;
  std::vector<const char*> files;    // relative to the tree, each made with its folders
  std::vector<const char*> folders;  // made empty
  bool needs_extended_form;
};

// Names that Win32 would rewrite, anywhere in the tree, among files and folders; the tree is
// left as it was.
TEST(TreeForTools, NotesANameInsideThatThePlainFormMisses) {
  const FindingCase cases[] = {
      {"plain names", {"a", "b.txt", "sub/c.d", "sub/deeper/.hidden"}, {"empty", "nula"}, false},
      {"nul", {"a", "nul"}, {}, true},
      {"con.txt deep down", {"a", "sub/deeper/con.txt"}, {}, true},
      {"a file ending in a dot", {"sub/a."}, {}, true},
      {"a file ending in a blank", {"b "}, {}, true},
      {"a folder ending in a blank", {"b /inner.txt"}, {}, true},
      {"an empty folder ending in a dot", {"a"}, {"sub/x."}, true},
      {"a device name in upper case, as a folder", {"AUX/inner.txt"}, {}, true},
      {"the names together", {"nul", "con.txt", "a.", "b ", "d./f", "e /g"}, {}, true},
  };
  for (const FindingCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTools fakes;
    const fs::path tree = fakes.work() / "tree";
    fs::create_directories(tree);
    for (const char* file : c.files) {
      fs::create_directories((tree / file).parent_path());
      make_file(tree / file);
    }
    for (const char* folder : c.folders) fs::create_directories(tree / folder);
    const Snapshot before = take_snapshot(tree);

    TreeForTools found;
    EXPECT_TRUE(prepare_tree_for_tools(tree.string(), &found));
    EXPECT_EQ(found.needs_extended_form, c.needs_extended_form);
    EXPECT_EQ(found.entries, before.size());
    EXPECT_EQ(differences(before, take_snapshot(tree)), std::vector<std::string>{});
  }
}

// A full path inside longer than the plain limit, counted in UTF-16 units from the folder's
// own path: 247 fit, 248 do not; a three-byte character counts as one unit.
TEST(TreeForTools, NotesAPathInsideBeyondThePlainLimit) {
  for (const std::size_t length : {std::size_t{247}, std::size_t{248}}) {
    for (const bool chinese : {false, true}) {
      SCOPED_TRACE(::testing::Message() << length << (chinese ? " with 删" : ""));
      FakeTools fakes;
      const fs::path tree = fakes.work() / (chinese ? "树" : "tree");
      fs::create_directories(tree);
      // Folders of 50 units until what is left fits one file's name.
      const std::string unit = chinese ? "删" : "x";
      fs::path at = tree;
      std::size_t units = utf16_length(tree.string());
      while (length - units > 60) {
        std::string name;
        for (int i = 0; i < 49; ++i) name += unit;
        at /= name;
        units += 1 + 49;
      }
      fs::create_directories(at);
      make_file(at / std::string(length - units - 1, 'f'));

      TreeForTools found;
      EXPECT_TRUE(prepare_tree_for_tools(tree.string(), &found));
      EXPECT_EQ(found.needs_extended_form, length > 247);
      // A trailing separator on the folder's path changes nothing.
      EXPECT_TRUE(prepare_tree_for_tools(tree.string() + "/", &found));
      EXPECT_EQ(found.needs_extended_form, length > 247);
    }
  }
}

// Root lists a folder of mode 000 all the same; the walk runs where root's override does not
// reach, so the folder really cannot be listed. The links elsewhere still go.
TEST(TreeForTools, AFolderThatCannotBeListedLeavesTheWalkIncomplete) {
  FakeTools fakes;
  const Outside outside(fakes.root());
  const fs::path tree = fakes.work() / "tree";
  make_folder_with_file(tree / "locked");
  fs::create_directory_symlink(outside.folder, tree / "locked" / "link");
  fs::create_directory_symlink(outside.folder, tree / "open link");
  ::chmod((tree / "locked").c_str(), 0);

  bool complete = true;
  test::run_without_dac_override([&] { complete = prepare_tree_for_tools(tree.string()); });

  EXPECT_FALSE(complete);
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree / "open link")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tree / "locked" / "link")));
  EXPECT_TRUE(fs::exists(outside.folder / "own link"));
}

// Only a folder is walked: a link given as the folder is not followed, so the links in its
// destination stay.
TEST(TreeForTools, WalksNothingThatIsNoFolder) {
  FakeTools fakes;
  const Outside outside(fakes.root());
  const fs::path link = fakes.work() / "link";
  fs::create_directory_symlink(outside.folder, link);
  make_file(fakes.work() / "file");
  const Snapshot before = take_snapshot(fakes.root());
  for (const fs::path& path : {link, fakes.work() / "file", fakes.work() / "missing"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(prepare_tree_for_tools(path.string()));
  }
  EXPECT_EQ(differences(before, take_snapshot(fakes.root())), std::vector<std::string>{});
}

// What a file's other names keep: its permission bits, its content and its count of names.
struct Kept {
  fs::perms mode;
  std::uintmax_t names;
  bool operator==(const Kept&) const = default;
};
Kept kept(const fs::path& file) {
  return {fs::status(file).permissions(), fs::hard_link_count(file)};
}

// A store outside the tree, with a read-only and a writable file, and names of both inside:
// the names inside go, and the store's files keep their mode, content and count less one.
TEST(TreeForTools, NamesOfFilesWithOtherNamesGoAndTheFilesStayAsTheyWere) {
  FakeTools fakes;
  const fs::path store = fakes.root() / "store";
  const fs::path tree = fakes.work() / "node_modules";
  make_file(store / "ro.js");
  make_file(store / "rw.js");
  fs::permissions(store / "ro.js", fs::perms(0444));
  make_file(tree / "own.js");
  fs::create_directories(tree / ".pnpm" / "pkg");
  fs::create_hard_link(store / "ro.js", tree / ".pnpm" / "pkg" / "ro.js");
  fs::create_hard_link(store / "rw.js", tree / "rw.js");
  fs::create_hard_link(store / "rw.js", tree / ".pnpm" / "rw again.js");
  const Kept ro{fs::perms(0444), 1}, rw{fs::status(store / "rw.js").permissions(), 1};
  const Snapshot store_before = take_snapshot(store);

  TreeForTools found;
  EXPECT_TRUE(prepare_tree_for_tools(tree.string(), &found));

  EXPECT_EQ(found.entries, 3u);  // own.js, .pnpm and .pnpm/pkg
  EXPECT_EQ(found.kept_with_other_names, "");
  EXPECT_TRUE(fs::exists(tree / "own.js"));
  EXPECT_FALSE(fs::exists(tree / ".pnpm" / "pkg" / "ro.js"));
  EXPECT_FALSE(fs::exists(tree / "rw.js"));
  EXPECT_FALSE(fs::exists(tree / ".pnpm" / "rw again.js"));
  EXPECT_EQ(kept(store / "ro.js"), ro);
  EXPECT_EQ(kept(store / "rw.js"), rw);
  EXPECT_EQ(differences(store_before, take_snapshot(store)), std::vector<std::string>{});
}

// A name that cannot be removed (its folder refuses, where root's override does not reach) is
// named, the walk has not finished, and the file is as it was.
TEST(TreeForTools, ANameThatCannotGoIsNamedAndTheFileUnchanged) {
  FakeTools fakes;
  const fs::path outside = fakes.root() / "original.txt";
  const fs::path tree = fakes.work() / "clone";
  make_file(outside);
  fs::permissions(outside, fs::perms(0444));
  fs::create_directories(tree / "objects" / "ab");
  fs::create_hard_link(outside, tree / "objects" / "ab" / "cdef");
  ::chmod((tree / "objects" / "ab").c_str(), 0555);

  TreeForTools found;
  bool complete = true;
  test::run_without_dac_override([&] { complete = prepare_tree_for_tools(tree.string(), &found); });

  EXPECT_FALSE(complete);
  EXPECT_EQ(found.kept_with_other_names, (tree / "objects" / "ab" / "cdef").string());
  EXPECT_TRUE(fs::exists(tree / "objects" / "ab" / "cdef"));
  EXPECT_EQ(kept(outside), (Kept{fs::perms(0444), 2}));
  ::chmod((tree / "objects" / "ab").c_str(), 0755);
}

// A link that takes a listed folder's place after the listing is not followed: the walk's hook
// swaps it in, and what it leads to keeps its names and its own link.
TEST(TreeForTools, ALinkInAFoldersPlaceAfterTheListingIsNotFollowed) {
  FakeTools fakes;
  const Outside outside(fakes.root());
  fs::create_hard_link(outside.file, outside.folder / "second name.txt");
  const fs::path tree = fakes.work() / "tree";
  make_folder_with_file(tree / "sub");
  const Snapshot outside_before = take_snapshot(fakes.root(), fakes.work());
  bool swapped = false;

  prepare_tree_for_tools(tree.string(), nullptr, [&](const std::string& folder) {
    if (folder != tree.string() || swapped) return;
    fs::remove_all(tree / "sub");
    fs::create_directory_symlink(outside.folder, tree / "sub");
    swapped = true;
  });

  EXPECT_TRUE(swapped);
  EXPECT_EQ(differences(outside_before, take_snapshot(fakes.root(), fakes.work())),
            std::vector<std::string>{});
  EXPECT_EQ(fs::hard_link_count(outside.file), 2u);
}

// A file target's name goes where the file has others, and only there; a link or a folder is
// never asked through.
TEST(OtherNames, AFileTargetLosesItsNameOnlyWhereTheFileHasOthers) {
  FakeTools fakes;
  const fs::path original = fakes.root() / "文档" / "合同.pdf";
  const fs::path second = fakes.work() / "备份" / "合同.pdf";
  make_file(original);
  fs::create_directories(second.parent_path());
  fs::create_hard_link(original, second);
  fs::permissions(original, fs::perms(0444));
  const fs::path link = fakes.work() / "link";
  fs::create_symlink(original, link);
  make_file(fakes.work() / "alone.txt");

  EXPECT_EQ(remove_name_with_others(link.string()), OtherNames::kNone);
  EXPECT_EQ(remove_name_with_others((fakes.work() / "alone.txt").string()), OtherNames::kNone);
  EXPECT_EQ(remove_name_with_others(second.parent_path().string()), OtherNames::kNone);
  EXPECT_EQ(remove_name_with_others((fakes.work() / "missing").string()), OtherNames::kNone);
  EXPECT_EQ(kept(original), (Kept{fs::perms(0444), 2}));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));

  ::chmod(second.parent_path().c_str(), 0555);
  OtherNames refused = OtherNames::kNone;
  test::run_without_dac_override([&] { refused = remove_name_with_others(second.string()); });
  EXPECT_EQ(refused, OtherNames::kNameKept);
  ::chmod(second.parent_path().c_str(), 0755);

  EXPECT_EQ(remove_name_with_others(second.string()), OtherNames::kNameRemoved);
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(kept(original), (Kept{fs::perms(0444), 1}));
  EXPECT_TRUE(fs::exists(fakes.work() / "alone.txt"));
}

}  // namespace
}  // namespace valmoro
