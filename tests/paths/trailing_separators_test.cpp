#include "paths/path_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

}  // namespace
}  // namespace valmoro
