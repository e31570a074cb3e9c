// The walk itself, on real folders, with a visitor that stands in for a file system: what the
// error policy stops, and how far the one more pass of a folder goes.
#include "paths/tree_walk_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/owned_handle_posix.h"

#include "fake_tools.h"
#include "sandbox_snapshot.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using test::FakeTools;
using test::make_file;

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Records what it is handed; a file "fails" when `files_fail`, and a folder is never emptied,
// as where every deletion is accepted and every name stays.
class Recorder : public TreeVisitor {
 public:
  std::error_code not_folder(const WalkFolder&, const std::string& name,
                             const WalkPlace&) override {
    files.push_back(name);
    return files_fail ? std::error_code(EIO, std::system_category()) : std::error_code();
  }
  std::error_code after_folder(const WalkFolder& parent, const std::string& name,
                               const WalkPlace& place) override {
    folders.push_back(name);
    if (after_folder_) after_folder_(parent, place);
    return {ENOTEMPTY, std::system_category()};
  }
  void failed(std::error_code error, const std::string& path) override {
    failures.push_back(error.value() == ENOTEMPTY
                           ? "not empty: " + fs::path(path).filename().string()
                           : fs::path(path).filename().string());
  }
  void still_listed(const std::string& path) override {
    stayed.push_back(fs::path(path).filename().string());
  }

  bool files_fail = false;
  std::function<void(const WalkFolder&, const WalkPlace&)> after_folder_;
  std::vector<std::string> files, folders, failures, stayed;
};

TEST(TreeWalk, StopAtFirstActsOnNothingAfterTheFirstFailure) {
  struct Case {
    WalkErrors policy;
    std::size_t files_visited;
    std::size_t folders_visited;
  };
  for (const Case& c : {Case{WalkErrors::kGoOn, 4, 2}, Case{WalkErrors::kStopAtFirst, 1, 0}}) {
    FakeTools fakes;
    const fs::path tree = fakes.work() / "tree";
    for (const char* name : {"a", "b", "c", "inner/d"}) make_file(tree / name);
    Recorder recorder;
    recorder.files_fail = true;
    TreeWalk walk(recorder, c.policy);
    const Descriptor parent(::open(fakes.work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    walk.walk_entry(parent.get(), "tree", tree.string());
    EXPECT_EQ(recorder.files.size(), c.files_visited);
    EXPECT_EQ(recorder.folders.size(), c.folders_visited);
    EXPECT_EQ(walk.failures(), recorder.failures.size());
    EXPECT_EQ(walk.failures(), c.files_visited + c.folders_visited);
  }
}

// A folder that stays after its entries were acted on gets one more pass, over names new since
// its first listing only, and no third; a name of the first listing counts as still listed. Not
// where an entry of its own failed.
TEST(TreeWalk, TheOneMorePassGoesOverNewNamesOnlyAndOnce) {
  struct Case {
    const char* what;
    bool files_fail;
    bool name_made_meanwhile;
    std::vector<std::string> files;
    std::size_t passes;
    std::vector<std::string> stayed;
  };
  const std::vector<Case> cases = {
      {"all accepted, all stay", false, false, {"a", "b"}, 1, {"a", "b"}},
      {"a name made meanwhile", false, true, {"a", "b", "new"}, 2, {"a", "b"}},
      {"an entry failed", true, false, {"a", "b"}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTools fakes;
    const fs::path tree = fakes.work() / "tree";
    for (const char* name : {"a", "b"}) make_file(tree / name);
    Recorder recorder;
    recorder.files_fail = c.files_fail;
    if (c.name_made_meanwhile)
      recorder.after_folder_ = [&](const WalkFolder&, const WalkPlace&) {
        if (!fs::exists(tree / "new")) make_file(tree / "new");
      };
    TreeWalk walk(recorder, WalkErrors::kGoOn);
    const Descriptor parent(::open(fakes.work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(walk.walk_entry(parent.get(), "tree", tree.string()).value(), ENOTEMPTY);
    EXPECT_EQ(sorted(recorder.files), c.files);
    EXPECT_EQ(recorder.folders.size(), c.passes);
    EXPECT_EQ(sorted(recorder.stayed), c.stayed);
    EXPECT_EQ(recorder.failures.back(), "not empty: tree");
    EXPECT_EQ(walk.failures(), recorder.failures.size() + recorder.stayed.size());
  }
}

}  // namespace
}  // namespace valmoro
