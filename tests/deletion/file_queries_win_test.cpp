// The existence and folder queries on real files of the confined drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "confined_folder_win.h"
#include "deletion/file_queries.h"
#include "deletion/wide_text_win.h"

namespace valmoro {
namespace {

using testing::ConfinedFolder;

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
  ASSERT_TRUE(testing::write_file(file, "x"));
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

TEST(FileQueriesWin, FindAFileThatAnotherProcessHoldsOpenExclusively) {
  ConfinedFolder folder("queries-locked");
  const std::string file = folder.path() + "\\locked.txt";
  ASSERT_TRUE(testing::write_file(file, "x"));
  const HANDLE held = CreateFileW(to_wide(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(path_exists(file));
  EXPECT_FALSE(path_is_dir(file));
  CloseHandle(held);
}

}  // namespace
}  // namespace valmoro
