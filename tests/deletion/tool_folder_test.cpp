// The folder the tools start in, with the real runner and the fakes on real files: each tool
// really starts there, it is empty and the process's alone, and it goes when the deletion
// ends. The temporary folder is the test's own (TMPDIR), so the fakes may act in it.
#include "tools/tool_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fake_tools.h"
#include "own_removal_stand_ins.h"
#include "sandbox_snapshot.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using test::CurrentFolder;
using test::differences;
using test::FakePlan;
using test::FakeTools;
using test::make_tree;
using test::ScopedVariable;
using test::Snapshot;
using test::take_snapshot;

// What a tool's folder looked like as the tool was started: empty, and open to the owner
// alone.
std::string state_of(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return "missing";
  return std::string(fs::is_empty(folder) ? "empty " : "not empty ") +
         std::to_string(st.st_mode & 07777);
}

TEST(ToolFolder, EveryToolStartsInAFreshEmptyFolderThatGoesAfterwards) {
  FakeTools fakes;
  const fs::path temp = fakes.work() / "tmp";
  fs::create_directory(temp);
  const ScopedVariable tmpdir("TMPDIR", temp.string());
  fakes.plan_every_tool(FakePlan::idle());  // all five run; the folder stays
  const fs::path dir = fakes.work() / "d";
  make_tree(dir);

  std::vector<std::string> given;
  // The tools alone: Valmoro's own removal would take what the idle tools leave.
  DeletionPlatform platform = test::tools_only();
  platform.run_tool = [&given, run = platform.run_tool](const ToolCommand& command,
                                                        const std::string& folder,
                                                        const OutputChunk& on_output) {
    given.push_back(folder + ": " + state_of(folder));
    return run(command, folder, on_output);
  };
  std::set<std::string> folders;
  for (int deletion = 0; deletion < 2; ++deletion) {
    fakes.reset_state();
    fakes.plan_every_tool(FakePlan::idle());
    given.clear();
    EXPECT_FALSE(force_delete(dir.string(), platform).ok);

    const std::vector<std::string> started_in = fakes.current_folders();
    ASSERT_EQ(started_in.size(), 5u);
    const fs::path folder = started_in.front();
    for (const std::string& f : started_in) EXPECT_EQ(f, folder.string());
    EXPECT_EQ(given, std::vector<std::string>(5, folder.string() + ": empty 448"));  // 0700
    EXPECT_EQ(folder.parent_path(), temp);
    EXPECT_EQ(folder.filename().string().rfind("valmoro-tools-", 0), 0u) << folder;
    EXPECT_NE(folder, fs::current_path());
    folders.insert(folder.string());
    EXPECT_TRUE(fs::is_empty(temp)) << "the tools' folder is left";
  }
  EXPECT_EQ(folders.size(), 2u) << "each deletion makes a folder of its own";
  EXPECT_TRUE(fs::exists(dir / "sub" / "deeper" / "f.txt"));
}

// A tool that empties its current folder, as Wine's rd /s does with a tree deeper than
// MAX_PATH, reaches nothing of the user's: not the folder Valmoro was started from.
TEST(ToolFolder, AToolThatEmptiesItsCurrentFolderReachesNothingOfTheUsers) {
  FakeTools fakes;
  const fs::path temp = fakes.work() / "tmp";
  fs::create_directory(temp);
  const ScopedVariable tmpdir("TMPDIR", temp.string());
  const fs::path started_from = fakes.work() / "user folder";
  make_tree(started_from);
  std::ofstream(started_from / "README.txt") << "the user's";
  const fs::path dir = fakes.work() / "deep";
  make_tree(dir);
  std::ofstream(fakes.work() / "beside.txt") << "beside";
  const Snapshot before = take_snapshot(fakes.work(), dir);
  fakes.plan("cmd", FakePlan::of(test::FakeAction::kEmptyCurrentFolder), 1);

  DeleteOutcome outcome;
  {
    const CurrentFolder cwd(started_from);
    outcome = force_delete(dir.string());
  }

  EXPECT_TRUE(outcome.ok) << outcome.msg;  // by the second attempt
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(differences(before, take_snapshot(fakes.work(), dir)), std::vector<std::string>{});
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_EQ(fakes.log().size(), 5u);
}

// Where the folder cannot be made, no tool runs and nothing changes; the outcome is red with
// the system's reason on the next line.
TEST(ToolFolder, WhereNoneCanBeMadeNoToolRuns) {
  FakeTools fakes;
  const ScopedVariable tmpdir("TMPDIR", (fakes.root() / "missing").string());
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder" : "a file");
    const fs::path target = fakes.work() / (folder ? "d" : "f.txt");
    if (folder) {
      make_tree(target);
      fs::create_directory_symlink(fakes.root(), target / "link out");
    } else {
      std::ofstream(target) << "x";
    }
    const Snapshot before = take_snapshot(fakes.work());
    const DeleteOutcome outcome = force_delete(target.string());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, "无法创建工具的工作文件夹:\nNo such file or directory");
    EXPECT_TRUE(fakes.log().empty());
    // Not even the walk ran: the link inside is still there.
    EXPECT_EQ(differences(before, take_snapshot(fakes.work())), std::vector<std::string>{});
  }
}

TEST(ToolFolder, MadeInTmpdirOnlyWhereThatIsAbsolute) {
  for (const char* relative : {"relative", ""}) {
    SCOPED_TRACE(relative);
    const ScopedVariable tmpdir("TMPDIR", relative);
    const ToolFolder made = make_tool_folder();
    ASSERT_FALSE(made.path.empty()) << made.error;
    EXPECT_EQ(fs::path(made.path).parent_path(), "/tmp");
    remove_tool_folder(made.path);
    EXPECT_FALSE(fs::exists(made.path));
  }
}

}  // namespace
}  // namespace valmoro
