// The Windows walk itself on Wine's files, with a visitor that stands in for a file system: what
// the error policy stops, and how far the one more pass of a folder goes (the native twin is
// tree_walk_test.cpp).
#include "paths/tree_walk_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "paths/handles_win.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::string last_name(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Opens what it is handed to list it; a file "fails" when `files_fail`, and a folder is never
// emptied, as where every deletion is accepted and every name stays.
class Recorder : public TreeVisitor {
 public:
  std::vector<ACCESS_MASK> accesses(const WalkFolder&, const FolderEntry&) override {
    return {FILE_LIST_DIRECTORY | FILE_TRAVERSE, 0};
  }
  std::error_code not_entered(const OpenEntry&, const WalkPlace& place) override {
    files.push_back(last_name(place.path));
    return files_fail ? win32_error(ERROR_WRITE_FAULT) : std::error_code();
  }
  std::error_code after_folder(const OpenEntry&, const WalkPlace& place) override {
    folders.push_back(last_name(place.path));
    return win32_error(ERROR_DIR_NOT_EMPTY);
  }
  void failed(const std::error_code& error, const std::string& path) override {
    failures.push_back((error == win32_error(ERROR_DIR_NOT_EMPTY) ? "not empty: " : "") +
                       last_name(path));
  }
  void still_listed(const std::string& path) override { stayed.push_back(last_name(path)); }

  bool files_fail = false;
  std::vector<std::string> files, folders, failures, stayed;
};

// The folder that holds `path`, and its listing of it, for TreeWalk::walk_entry.
struct Parent {
  Win32Handle folder;
  FolderEntry listed;
};
Parent parent_of(const std::string& path) {
  ParentFolder parent = open_parent_folder(path);
  EXPECT_TRUE(parent.folder.valid());
  return {std::move(parent.folder), FolderEntry{parent.name, FILE_ATTRIBUTE_DIRECTORY}};
}

TEST(TreeWalkWin, StopAtFirstActsOnNothingAfterTheFirstFailure) {
  struct Case {
    WalkErrors policy;
    std::size_t files_visited;
    std::size_t folders_visited;
  };
  for (const Case& c : {Case{WalkErrors::kGoOn, 4, 2}, Case{WalkErrors::kStopAtFirst, 1, 0}}) {
    ConfinedFolder folder("walk-policy");
    const std::string tree = folder.path() + "\\tree";
    std::filesystem::create_directories(to_wide(tree + "\\inner"));
    for (const char* name : {"a", "b", "c", "inner\\d"})
      ASSERT_TRUE(test::write_file(tree + "\\" + name, "x"));
    Recorder recorder;
    recorder.files_fail = true;
    TreeWalk walk(recorder, c.policy);
    const Parent parent = parent_of(tree);
    walk.walk_entry(parent.folder.get(), parent.listed, tree);
    EXPECT_EQ(recorder.files.size(), c.files_visited);
    EXPECT_EQ(recorder.folders.size(), c.folders_visited);
    EXPECT_EQ(walk.failures(), recorder.failures.size());
    EXPECT_EQ(walk.failures(), c.files_visited + c.folders_visited);
  }
}

// A folder that stays after its entries were acted on gets one more pass, in which a name of its
// first listing counts as still listed and is not visited again; not where an entry of its own
// failed. Under Wine 8 a second listing through the same handle does not show an entry made
// since the first, so that part is not seen here: the native twin (tree_walk_test.cpp) shows
// that the pass goes over such an entry, once.
TEST(TreeWalkWin, TheOneMorePassVisitsNoNameOfTheFirstListing) {
  struct Case {
    const char* what;
    bool files_fail;
    std::vector<std::string> stayed;
  };
  const std::vector<Case> cases = {
      {"all accepted, all stay", false, {"a", "b"}},
      {"an entry failed", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfinedFolder folder("walk-passes");
    const std::string tree = folder.path() + "\\tree";
    std::filesystem::create_directories(to_wide(tree));
    for (const char* name : {"a", "b"}) ASSERT_TRUE(test::write_file(tree + "\\" + name, "x"));
    Recorder recorder;
    recorder.files_fail = c.files_fail;
    TreeWalk walk(recorder, WalkErrors::kGoOn);
    const Parent parent = parent_of(tree);
    EXPECT_EQ(walk.walk_entry(parent.folder.get(), parent.listed, tree),
              win32_error(ERROR_DIR_NOT_EMPTY));
    EXPECT_EQ(sorted(recorder.files), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(recorder.folders.size(), 1u);
    EXPECT_EQ(sorted(recorder.stayed), c.stayed);
    ASSERT_FALSE(recorder.failures.empty());
    EXPECT_EQ(recorder.failures.back(), "not empty: tree");
    EXPECT_EQ(walk.failures(), recorder.failures.size() + recorder.stayed.size());
  }
}

}  // namespace
}  // namespace valmoro
