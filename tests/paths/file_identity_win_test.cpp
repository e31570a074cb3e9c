// Which entry a path leads to, on real files of the confined drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "paths/file_identity.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

// One identity is taken from the plain path, and each other spelling must give the same one,
// whether links are followed or not.
TEST(FileIdentityWin, EveryTextOfOneEntryGivesItsIdentityAndOtherEntriesOthers) {
  ConfinedFolder folder("identity");
  const std::string file = folder.path() + "\\Readme.txt";
  ASSERT_TRUE(test::write_file(file, "x"));
  ASSERT_TRUE(test::write_file(folder.path() + "\\other.txt", "y"));
  // The new name comes first and the existing file second. Both names then lead to one file, so
  // they must share an identity.
  ASSERT_NE(CreateHardLinkW(to_wide(folder.path() + "\\second name.txt").c_str(),
                            to_wide(file).c_str(), nullptr),
            0);
  std::filesystem::create_directory(to_wide(folder.path() + "\\dir"));
  const auto id = [](const std::string& path) {
    return file_identity(path, LinkHandling::kLinkItself);
  };
  const auto expected = id(file);
  // Without this, a lookup that failed for every path would pass the comparisons below, as unset
  // equals unset.
  ASSERT_TRUE(expected);

  std::string forward = file;
  for (char& c : forward) c = c == '\\' ? '/' : c;
  const std::string same[] = {
      forward,
      folder.path() + "\\README.TXT",  // no twin: Win32 matches case-blind
      "\\\\?\\" + file,
      folder.path() + "\\dir\\..\\Readme.txt",
      folder.path() + "\\second name.txt",
  };
  // None of these paths is a symbolic link, so both ways of handling links must agree.
  for (const std::string& path : same) {
    SCOPED_TRACE(path);
    EXPECT_EQ(id(path), expected);
    EXPECT_EQ(file_identity(path, LinkHandling::kFollowLinks), expected);
  }
  EXPECT_NE(id(folder.path() + "\\other.txt"), expected);
  EXPECT_NE(id(folder.path() + "\\dir"), expected);
  // A missing entry and an empty path give no identity, rather than one that could match another.
  EXPECT_EQ(id(folder.path() + "\\missing"), std::nullopt);
  EXPECT_EQ(id(""), std::nullopt);
}

}  // namespace
}  // namespace valmoro
