#include "paths/path_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace valmoro {
namespace {

TEST(TrailingSeparatorsTest, SetsThemAsideOnlyWhereANameIsLeft) {
  using enum PathSyntax;
  const struct {
    PathSyntax syntax;
    const char* path;
    std::optional<std::string> name;  // nullopt: the path stays as it is
  } cases[] = {
      {kWindows, "C:\\t\\link\\", "C:\\t\\link"},
      {kWindows, "C:\\t\\link\\\\", "C:\\t\\link"},
      {kWindows, "C:\\t\\link/", "C:\\t\\link"},
      {kWindows, "C:/t/link//\\", "C:/t/link"},
      {kWindows, "link\\", "link"},
      {kWindows, "\\\\server\\share\\link\\", "\\\\server\\share\\link"},
      {kWindows, "\\\\?\\C:\\link\\", "\\\\?\\C:\\link"},
      {kWindows, "\\\\?\\UNC\\server\\share\\link\\", "\\\\?\\UNC\\server\\share\\link"},
      {kWindows, "C:\\t\\link", std::nullopt},
      {kWindows, "", std::nullopt},
      // Roots keep their separator: "C:" alone is drive C's current folder.
      {kWindows, "C:\\", std::nullopt},
      {kWindows, "C:/", std::nullopt},
      {kWindows, "C:\\\\", std::nullopt},
      {kWindows, "\\", std::nullopt},
      {kWindows, "/", std::nullopt},
      {kWindows, "\\\\", std::nullopt},
      {kWindows, "\\\\server\\share\\", std::nullopt},
      {kWindows, "//server/share/", std::nullopt},
      {kWindows, "\\\\server\\", std::nullopt},
      {kWindows, "\\\\?\\C:\\", std::nullopt},
      {kWindows, "\\\\.\\C:\\", std::nullopt},
      {kWindows, "\\\\?\\Volume{0b1c2d3e-0000-0000-0000-000000000000}\\", std::nullopt},
      {kWindows, "\\\\?\\UNC\\server\\share\\", std::nullopt},
      {kWindows, "\\\\?\\unc\\server\\share\\", std::nullopt},
      {kWindows, "C:\\t\\.\\", std::nullopt},
      {kWindows, "C:\\t\\..\\", std::nullopt},
      {kPosix, "/t/link/", "/t/link"},
      {kPosix, "/t/link//", "/t/link"},
      {kPosix, "link/", "link"},
      {kPosix, "c:/", "c:"},  // a name like any other here
      {kPosix, "/t/link", std::nullopt},
      {kPosix, "/", std::nullopt},
      {kPosix, "//", std::nullopt},
      {kPosix, "/t/link\\", std::nullopt},  // a backslash is part of a POSIX name
      {kPosix, "/t/./", std::nullopt},
      {kPosix, "/t/../", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.syntax == kWindows ? "windows " : "posix ") << c.path);
    EXPECT_EQ(name_before_trailing_separators(c.path, c.syntax), c.name);
  }
}

TEST(TrailingSeparatorsTest, RemovesThemButForTheOneARootEndsIn) {
  using enum PathSyntax;
  const struct {
    PathSyntax syntax;
    std::string_view path;
    std::string_view stripped;
  } cases[] = {
      {kWindows, "C:\\a\\b\\", "C:\\a\\b"},
      {kWindows, "C:\\a\\b\\/\\", "C:\\a\\b"},
      {kWindows, "C:/a/b/", "C:/a/b"},
      {kWindows, "C:\\a\\b", "C:\\a\\b"},
      {kWindows, "C:\\a\\.\\", "C:\\a\\."},  // what . names is not this function's to say
      {kWindows, "a\\", "a"},
      {kWindows, "", ""},
      {kWindows, "C:\\", "C:\\"},
      {kWindows, "C:\\\\", "C:\\"},
      {kWindows, "C:/", "C:/"},
      {kWindows, "\\\\?\\C:\\", "\\\\?\\C:\\"},
      {kWindows, "\\\\?\\C:\\a\\", "\\\\?\\C:\\a"},
      {kWindows, "\\\\?\\UNC\\server\\share\\\\", "\\\\?\\UNC\\server\\share\\"},
      {kWindows, "\\\\?\\UNC\\server\\share\\a\\", "\\\\?\\UNC\\server\\share\\a"},
      {kWindows, "\\\\server\\share\\", "\\\\server\\share\\"},
      {kWindows, "\\\\server\\share\\a/", "\\\\server\\share\\a"},
      {kWindows, "\\", "\\"},
      {kWindows, "\\\\\\", "\\"},
      {kPosix, "/a/b/", "/a/b"},
      {kPosix, "/a/b//", "/a/b"},
      {kPosix, "/a/b\\", "/a/b\\"},  // a backslash is part of a POSIX name
      {kPosix, "c:/", "c:"},
      {kPosix, "/", "/"},
      {kPosix, "///", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.syntax == kWindows ? "windows " : "posix ") << c.path);
    EXPECT_EQ(without_trailing_separators(c.path, c.syntax), c.stripped);
    // The wide form, for the system's own paths, reads the same.
    const std::wstring wide(c.path.begin(), c.path.end());
    EXPECT_EQ(without_trailing_separators(wide, c.syntax),
              std::wstring(c.stripped.begin(), c.stripped.end()));
  }
}

TEST(ChildPathTest, JoinsByOneSeparator) {
  using enum PathSyntax;
  const struct {
    PathSyntax syntax;
    const char* folder;
    const char* child;
  } cases[] = {
      {kWindows, "C:\\a", "C:\\a\\n"},
      {kWindows, "C:\\", "C:\\n"},
      {kWindows, "C:\\a/", "C:\\a/n"},
      {kWindows, "\\\\?\\C:\\", "\\\\?\\C:\\n"},
      {kWindows, "\\\\server\\share", "\\\\server\\share\\n"},
      {kPosix, "/a", "/a/n"},
      {kPosix, "/", "/n"},
      {kPosix, "/a\\", "/a\\/n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(child_path(c.folder, "n", c.syntax), c.child);
    // The wide form, with which the tools join the system's own folders, joins the same.
    const std::string folder = c.folder;
    const std::string child = c.child;
    EXPECT_EQ(child_path(std::wstring(folder.begin(), folder.end()), L"n", c.syntax),
              std::wstring(child.begin(), child.end()));
  }
}

}  // namespace
}  // namespace valmoro
