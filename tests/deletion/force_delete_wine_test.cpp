// End to end under Wine: force_delete with the real runner and queries, Wine's own attrib,
// icacls (a stub there) and cmd, and fake takeown and powershell (Wine has no takeown, and
// its powershell is a stub) that only log how they were called.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "sandbox_snapshot.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

class ForceDeleteWine : public ::testing::Test {
 protected:
  ForceDeleteWine() : folder_("force-delete") {
    ConfinedFolder::install_fake(folder_.bin(), "takeown");
    ConfinedFolder::install_fake(folder_.bin(), "powershell");
  }
  std::string calls() const { return ConfinedFolder::command_lines_in(folder_.bin()); }

  ConfinedFolder folder_;
};

bool exists(const std::string& path) {
  return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST_F(ForceDeleteWine, RemovesAReadOnlyFileWithCmdDel) {
  const std::string file = folder_.path() + "\\只读 & 😀.txt";
  ASSERT_TRUE(test::write_file(file, "content"));
  ASSERT_TRUE(SetFileAttributesW(to_wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string sibling = folder_.path() + "\\keep.txt";
  ASSERT_TRUE(test::write_file(sibling, "stays"));

  const DeleteOutcome outcome = force_delete(file, folder_.platform());

  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_EQ(outcome.msg, "删除成功！");
  EXPECT_FALSE(exists(file));
  EXPECT_TRUE(exists(sibling));
  // takeown got the path as one argument; the first delete attempt sufficed.
  EXPECT_EQ(calls(), "takeown /F \"" + file + "\" /A\n");
}

TEST_F(ForceDeleteWine, RemovesAFolderTreeWithCmdRd) {
  const std::string tree = folder_.path() + "\\tree 树";
  std::filesystem::create_directories(to_wide(tree + "\\sub\\deeper"));
  ASSERT_TRUE(test::write_file(tree + "\\sub\\deeper\\a.txt", "a"));
  ASSERT_TRUE(test::write_file(tree + "\\sub\\hidden.txt", "h"));
  ASSERT_TRUE(test::write_file(tree + "\\ro.txt", "r"));
  SetFileAttributesW(to_wide(tree + "\\sub\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW(to_wide(tree + "\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string sibling = folder_.path() + "\\tree";  // a prefix of the target's name
  std::filesystem::create_directory(to_wide(sibling));

  const DeleteOutcome outcome = force_delete(tree, folder_.platform());

  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_FALSE(exists(tree));
  EXPECT_TRUE(exists(sibling));
  EXPECT_EQ(calls(), "takeown /F \"" + tree + "\" /R /A /D Y\n");
}

// Names a Linux program leaves and Win32 rewrites, files and folders among them: Wine's plain
// rd leaves the whole folder (and says "Success."), rd from the extended form removes it all.
// The walk sees them, so every tool gets that form and the first delete command suffices.
TEST_F(ForceDeleteWine, AFolderHoldingNamesWin32RewritesGoesAtTheFirstCommand) {
  const std::string dir = folder_.path() + "\\names";
  const std::string extended = "\\\\?\\" + dir;
  for (const char* folder : {"x.", "aux", "c ", "plain"}) {
    std::filesystem::create_directories(to_wide(extended + "\\" + folder));
    ASSERT_TRUE(test::write_file(extended + "\\" + folder + "\\in.txt", "in"));
  }
  for (const char* file : {"nul", "con.txt", "a.", "b ", "plain.txt"})
    ASSERT_TRUE(test::write_file(extended + "\\" + file, file));
  const std::string beside = folder_.path() + "\\a";  // what a rewritten "a." would name
  ASSERT_TRUE(test::write_file(beside, "stays"));
  std::vector<std::string> commands;
  DeletionPlatform platform = folder_.platform();
  platform.run_tool = [&commands, run = platform.run_tool](const ToolCommand& command,
                                                           const std::string& in,
                                                           const OutputChunk& on_output) {
    if (const auto* text = std::get_if<CommandText>(&command.input)) commands.push_back(text->text);
    return run(command, in, on_output);
  };

  const DeleteOutcome outcome = force_delete(dir, platform);

  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_FALSE(exists(extended));
  EXPECT_EQ(test::read_file(beside), "stays");
  EXPECT_EQ(calls(), "takeown /F " + extended + " /R /A /D Y\n");
  EXPECT_EQ(commands, std::vector<std::string>{"/d /e:on /v:off /c rd /s /q \"" + extended + "\""});
  // The library's remove_all cannot take these names; a folder that stayed goes here.
  test::remove_tree(std::filesystem::path(to_wide(dir)));
}

// Wine, as Windows, keeps a process's current folder open: a folder that holds this one's
// refuses deletion. Left where it is, it keeps the target (its contents go); moved out first,
// to the folder above, the target goes. The folder picked comes from the native calls, also
// for a target only the \\?\ form reaches, whose folder above is entered in that form.
TEST_F(ForceDeleteWine, ItsOwnCurrentFolderLeavesTheTargetFirst) {
  const auto current = [] {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
    return n > 0 && n < MAX_PATH ? from_wide(std::wstring_view(buffer, n)) : std::string();
  };
  const std::string before = current();
  const struct {
    const char* name;
    std::string prefix;  // the form the target's folders are entered in
  } cases[] = {{"项目", ""}, {"项目.", "\\\\?\\"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tree = folder_.path() + "\\" + c.name;
    const std::string entered = c.prefix + tree + "\\src\\deep";
    std::filesystem::create_directories(to_wide(c.prefix + tree + "\\src\\deep"));
    ASSERT_TRUE(test::write_file(c.prefix + tree + "\\src\\a.txt", "a"));
    ASSERT_TRUE(SetCurrentDirectoryW(to_wide(entered).c_str()));

    DeletionPlatform staying = folder_.platform();
    staying.current_folder = {};
    EXPECT_FALSE(force_delete(tree, staying).ok);
    EXPECT_TRUE(exists(c.prefix + tree + "\\src\\deep"));
    EXPECT_FALSE(exists(c.prefix + tree + "\\src\\a.txt"));

    const DeleteOutcome outcome = force_delete(tree, folder_.platform());
    const std::string after = current();
    SetCurrentDirectoryW(to_wide(before).c_str());
    EXPECT_TRUE(outcome.ok) << outcome.msg;
    EXPECT_FALSE(exists(c.prefix + tree));
    // Wine answers the plain form for a folder entered in the \\?\ form.
    EXPECT_TRUE(after == folder_.path() || after == c.prefix + folder_.path()) << after;
    if (exists(c.prefix + tree)) test::remove_tree(std::filesystem::path(to_wide(c.prefix + tree)));
  }
}

TEST_F(ForceDeleteWine, ReportsATargetThatIsNotThere) {
  const DeleteOutcome outcome = force_delete(folder_.path() + "\\gone", folder_.platform());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, "找不到目标:\n" + folder_.path() + "\\gone");
  EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace valmoro
