// The folders above a path and whether one path lies in another, read by their text alone:
// what a deletion needs to move Valmoro's current folder out of its target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths/path_form.h"

namespace valmoro {
namespace {

using Folders = std::vector<std::string>;

TEST(FoldersAboveTest, NearestFirstInThePathsOwnFormDownToItsRoot) {
  const struct {
    const char* path;
    PathSyntax syntax;
    Folders above;
  } cases[] = {
      {"C:\\a\\b\\c", PathSyntax::kWindows, {"C:\\a\\b", "C:\\a", "C:\\"}},
      {"C:/a/b/", PathSyntax::kWindows, {"C:\\a", "C:\\"}},
      {"C:\\a\\\\b\\.\\c\\..", PathSyntax::kWindows, {"C:\\a", "C:\\"}},
      {"C:\\项目", PathSyntax::kWindows, {"C:\\"}},
      {"\\\\?\\C:\\a\\b.", PathSyntax::kWindows, {"\\\\?\\C:\\a", "\\\\?\\C:\\"}},
      {"\\\\server\\share\\a\\b",
       PathSyntax::kWindows,
       {"\\\\server\\share\\a", "\\\\server\\share\\"}},
      {"\\\\?\\UNC\\server\\share\\a", PathSyntax::kWindows, {"\\\\?\\UNC\\server\\share\\"}},
      {"/home/me/a", PathSyntax::kPosix, {"/home/me", "/home", "/"}},
      {"//x//y/", PathSyntax::kPosix, {"/x", "/"}},
      // A root, and what is not fully qualified or names a device, has none.
      {"C:\\", PathSyntax::kWindows, {}},
      {"C:\\a\\..", PathSyntax::kWindows, {}},
      {"a\\b", PathSyntax::kWindows, {}},
      {"\\\\.\\C:\\a", PathSyntax::kWindows, {}},
      {"/", PathSyntax::kPosix, {}},
      {"a/b", PathSyntax::kPosix, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folders_above(c.path, c.syntax), c.above) << c.path;
  }
}

TEST(LiesWithinTest, ThePathItselfAndWhatLiesBelowItButNoSiblingThatStartsTheSame) {
  const struct {
    const char* path;
    const char* folder;
    PathSyntax syntax;
    bool within;
  } cases[] = {
      {"T:\\项目", "T:\\项目", PathSyntax::kWindows, true},
      {"T:\\项目\\src\\deep", "T:\\项目", PathSyntax::kWindows, true},
      {"t:\\Work\\SUB", "T:\\work\\", PathSyntax::kWindows, true},
      {"T:/work/sub", "T:\\work", PathSyntax::kWindows, true},
      {"T:\\work\\sub", "\\\\?\\T:\\work", PathSyntax::kWindows, true},
      {"\\\\?\\T:\\work\\sub", "T:\\work", PathSyntax::kWindows, true},
      {"\\\\server\\share\\d\\x", "\\\\?\\UNC\\SERVER\\share\\d", PathSyntax::kWindows, true},
      {"T:\\work\\sub\\..\\x", "T:\\work", PathSyntax::kWindows, true},
      {"T:\\work2", "T:\\work", PathSyntax::kWindows, false},
      {"T:\\wor", "T:\\work", PathSyntax::kWindows, false},
      {"T:\\", "T:\\work", PathSyntax::kWindows, false},
      {"C:\\work", "T:\\work", PathSyntax::kWindows, false},
      {"T:\\work\\..\\x", "T:\\work", PathSyntax::kWindows, false},
      {"\\\\server\\share2\\d", "\\\\server\\share\\d", PathSyntax::kWindows, false},
      // Only ASCII letters match in another case.
      {"T:\\Ä", "T:\\ä", PathSyntax::kWindows, false},
      {"", "T:\\work", PathSyntax::kWindows, false},
      {"work\\sub", "work", PathSyntax::kWindows, false},
      {"/home/me/a/b", "/home/me/a", PathSyntax::kPosix, true},
      {"/home/me/a", "/home/me/a/", PathSyntax::kPosix, true},
      {"/home/me/A", "/home/me/a", PathSyntax::kPosix, false},
      {"/home/me/ab", "/home/me/a", PathSyntax::kPosix, false},
      {"/home/me", "/home/me/a", PathSyntax::kPosix, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lies_within(c.path, c.folder, c.syntax), c.within) << c.path << " in " << c.folder;
  }
}

}  // namespace
}  // namespace valmoro
