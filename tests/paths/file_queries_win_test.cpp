// The existence and folder queries on real files of the confined drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../deletion/typed_deletion.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "paths/file_queries.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

// Wine 8 cannot make Windows links (CreateSymbolicLinkW reports success and makes nothing),
// so the links are Unix symbolic links on the T: drive, made by the test set-up. Wine looks
// through those itself, even for GetFileAttributesW, where Windows would describe the link
// (a dangling one included): under Wine these cases check the answers, not the way to them.
const std::string kLinks = "T:\\links";

TEST(FileQueriesWin, SeeThroughLinksAndAnswerNoOnFailure) {
  ConfinedFolder folder("queries");
  const std::string dir = folder.path() + "\\a folder";
  const std::string file = folder.path() + "\\文件 😀.txt";
  std::filesystem::create_directory(to_wide(dir));
  ASSERT_TRUE(test::write_file(file, "x"));
  // 😀 as Tcl 8.6 may hand it out: each surrogate half as its own three-byte sequence.
  const std::string cesu_file = folder.path() + "\\文件 \xED\xA0\xBD\xED\xB8\x80.txt";
  std::string forward = file;
  for (char& c : forward) c = c == '\\' ? '/' : c;

  struct Case {
    std::string path;
    bool exists;
    bool is_dir;
    // Unset for the links: Wine 8 never shows a Unix link as a reparse point, so there is
    // no link under Wine for path_is_link to see (on Windows these would be links).
    std::optional<bool> is_link;
  };
  const Case cases[] = {
      {dir, true, true, false},
      {file, true, false, false},
      {cesu_file, true, false, false},
      {forward, true, false, false},
      {folder.path() + "\\missing", false, false, false},
      {file + "\\below a file", false, false, false},
      {kLinks + "\\to_dir", true, true, std::nullopt},
      {kLinks + "\\to_file", true, false, std::nullopt},
      {kLinks + "\\dangling", false, false, std::nullopt},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(path_exists(c.path), c.exists);
    EXPECT_EQ(path_is_dir(c.path), c.is_dir);
    if (c.is_link) {
      EXPECT_EQ(path_is_link(c.path), *c.is_link);
    }
  }
}

// force_delete on this build's own queries, with the runs and Valmoro's own removal recorded
// instead of done. A link typed with trailing separators reaches every query, tool and the
// own removal under its bare name; a root keeps its separator. Wine shows no link as one (see
// above), so is_link answers for the link as Windows would, and asks the real query for everything
// else.
TEST(FileQueriesWin, ALinkTypedWithTrailingSeparatorsIsQueriedUnderItsBareName) {
  ASSERT_EQ(native_path_syntax(), PathSyntax::kWindows);
  const std::string link = kLinks + "\\to_dir";
  const struct {
    std::string typed;
    std::string acted_on;
  } cases[] = {
      {link + "\\", link}, {link + "\\\\", link},
      {link + "/", link},  {"T:/links/to_dir/", "T:/links/to_dir"},
      {"T:\\", "T:\\"},    {kLinks + "\\real_dir\\", kLinks + "\\real_dir\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> queried;
    std::vector<ToolCommand> runs;
    DeletionPlatform platform = native_platform();
    platform.find_holders = {};  // other tests' processes are no business of this one
    platform.run_tool = [&](const ToolCommand& command, const std::string&, const OutputChunk&) {
      runs.push_back(command);
      return ToolResult{};
    };
    std::vector<std::string> removed_itself;
    platform.own_removal = [&](const std::string& path) {
      removed_itself.push_back(path);
      return OwnRemovalResult{};
    };
    platform.exists = [&](const std::string& path) {
      queried.push_back(path);
      return path_exists(path);
    };
    platform.is_dir = [&](const std::string& path) {
      queried.push_back(path);
      return path_is_dir(path);
    };
    const std::string bare_link = c.acted_on;
    platform.is_link = [&](const std::string& path) {
      return path_is_link(path) || (path == bare_link && bare_link != c.typed);
    };
    force_delete(c.typed, platform);
    ASSERT_FALSE(queried.empty());
    EXPECT_EQ(queried.front(), c.acted_on);
    if (c.acted_on != c.typed) {
      for (const std::string& query : queried) EXPECT_EQ(query, c.acted_on);
      // The links here are Unix links, whose handles under Wine act on what they lead to: no
      // tool gets one, and the own removal gets the bare name.
      EXPECT_EQ(runs, std::vector<ToolCommand>{});
      EXPECT_EQ(removed_itself, std::vector<std::string>{c.acted_on});
    }
  }
}

// Win32 would read the path up to its U+0000 and find the file before it.
TEST(FileQueriesWin, APathHoldingNulIsNotFoundAndRunsNoTool) {
  ConfinedFolder folder("queries-nul");
  const std::string file = folder.path() + "\\a";
  ASSERT_TRUE(test::write_file(file, "x"));
  const std::string path = file + std::string(1, '\0') + "zzz";
  std::vector<ToolCommand> runs;
  DeletionPlatform platform = folder.platform();
  const auto run_tool = platform.run_tool;
  platform.run_tool = [&](const ToolCommand& command, const std::string& in,
                          const OutputChunk& on_output) {
    runs.push_back(command);
    return run_tool(command, in, on_output);
  };
  const DeleteOutcome outcome = force_delete(path, platform);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, "找不到目标:\n" + path);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(test::read_file(file), "x");
}

TEST(FileQueriesWin, FindAFileThatAnotherProcessHoldsOpenExclusively) {
  ConfinedFolder folder("queries-locked");
  const std::string file = folder.path() + "\\locked.txt";
  ASSERT_TRUE(test::write_file(file, "x"));
  const HANDLE held = CreateFileW(to_wide(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(path_exists(file));
  EXPECT_FALSE(path_is_dir(file));
  CloseHandle(held);
}

}  // namespace
}  // namespace valmoro
