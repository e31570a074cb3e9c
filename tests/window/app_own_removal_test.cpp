// The window with the real force_delete whose delete commands leave the tree, as Wine's rd
// does with one past MAX_PATH ("Success." and nothing removed): Valmoro's own removal, the
// last attempt, takes it. Trees past 260 characters with read-only entries at the bottom,
// links inside that lead out of the tree, and a link swapped in for a folder while the
// removal runs.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../deletion/typed_deletion.h"
#include "app_fixture.h"
#include "deletion/own_removal.h"
#include "fake_tools.h"
#include "sandbox_snapshot.h"
#include "without_dac_override.h"

namespace valmoro::test {
namespace {

namespace fs = std::filesystem;

class AppOwnRemovalTest : public AppTest {
 protected:
  void SetUp() override {
    make_file(fakes.work() / "beside.txt");
    make_folder_with_file(fakes.work() / "tree beside");
    make_folder_with_file(outside() / "folder");
    make_file(outside() / "file.txt");
    // Each delete command answers as Wine's rd does for a tree past MAX_PATH.
    fakes.plan("cmd", FakePlan().prints("Success.\r\n"));
  }

  // Beside the sandbox: what a link inside the tree leads to.
  fs::path outside() const { return fakes.root() / "outside"; }
  fs::path tree() const { return fakes.work() / "tree"; }
  // The sandbox but the tree, and the outside.
  Snapshot around() const {
    Snapshot shot = take_snapshot(fakes.work(), tree());
    for (const auto& [path, what] : take_snapshot(outside())) shot["outside/" + path] = what;
    return shot;
  }
  std::size_t cmd_runs() const {
    std::size_t n = 0;
    for (const std::vector<std::string>& run : fakes.log()) n += run.front() == "cmd";
    return n;
  }

  // Deletes the tree through the window and checks the green outcome, that both delete
  // commands ran before it, and that nothing around the tree changed.
  void delete_tree_and_expect_green(const Snapshot& before) {
    set_field(tree().string());
    press_delete();
    EXPECT_EQ(result(), "删除成功！");
    EXPECT_EQ(colour(), "green");
    EXPECT_EQ(field(), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree())));
    EXPECT_EQ(cmd_runs(), 2u);
    EXPECT_EQ(differences(before, around()), std::vector<std::string>{});
    EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  }

  FakeTools fakes;
};

// About 440 characters deep, the bottom folder and its file read-only. The removal runs where
// root's override of permissions does not reach, as any user's would, so the read-only folder
// really refuses until its owner is given the rights.
TEST_F(AppOwnRemovalTest, ATreePastMaxPathWithAReadOnlyFileAtTheBottomGoes) {
  fs::path bottom = tree();
  for (char c : {'a', 'b', 'c', 'd'}) bottom /= std::string(100, c);
  fs::create_directories(bottom);
  make_file(bottom / "read-only.txt");
  ASSERT_GT(bottom.string().size(), 400u);
  ::chmod((bottom / "read-only.txt").c_str(), 0444);
  ::chmod(bottom.c_str(), 0555);
  DeletionPlatform platform = native_platform();
  platform.own_removal = [](const std::string& path) {
    OwnRemovalResult result;
    run_without_dac_override([&] { result = own_removal(path); });
    return result;
  };
  build({.platform = platform});
  delete_tree_and_expect_green(around());
}

// Links to a folder and to a file outside, a dangling one, and one back into the tree, met by
// the removal itself: the walk that takes links out first stands aside here, as where it could
// not finish. Each goes as a link; what it leads to stays whole.
TEST_F(AppOwnRemovalTest, ALinkInsidePointingOutOfTheTreeGoesAsALink) {
  make_folder_with_file(tree() / "a" / "b");
  fs::create_directory_symlink(outside() / "folder", tree() / "to folder");
  fs::create_symlink(outside() / "file.txt", tree() / "a" / "to file");
  fs::create_symlink(outside() / "missing", tree() / "a" / "b" / "dangling");
  fs::create_directory_symlink("../..", tree() / "a" / "b" / "back up");
  DeletionPlatform platform = native_platform();
  platform.prepare_tree_for_tools = [](const std::string&, TreeForTools*) { return false; };
  build({.platform = platform});
  delete_tree_and_expect_green(around());
}

// Between the tree's listing and the removal of its entries, a folder of it is moved out of
// the tree and a link to the outside put in its place: the link goes, and neither the outside
// nor the folder moved away is touched.
TEST_F(AppOwnRemovalTest, AFolderSwappedForALinkToTheOutsideLeavesTheOutsideWhole) {
  make_folder_with_file(tree() / "a" / "b");
  make_file(tree() / "z.txt");
  const fs::path moved = fakes.root() / "moved away";
  int swaps = 0;
  DeletionPlatform platform = native_platform();
  platform.own_removal = [&](const std::string& path) {
    return own_removal(path, [&](const std::string& folder) {
      if (folder != tree().string() || swaps++ > 0) return;
      fs::rename(tree() / "a", moved);
      fs::create_directory_symlink(outside(), tree() / "a");
    });
  };
  build({.platform = platform});
  const Snapshot outside_before = take_snapshot(outside());
  set_field(tree().string());
  press_delete();
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(result(), "删除成功！");
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree())));
  EXPECT_EQ(differences(outside_before, take_snapshot(outside())), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(moved / "b" / "inner.txt"));
  EXPECT_TRUE(fs::exists(fakes.work() / "beside.txt"));
  EXPECT_EQ(cmd_runs(), 2u);
}

}  // namespace
}  // namespace valmoro::test
