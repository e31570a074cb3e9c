/*
 * Checks that two paths share an identity exactly when they lead to the same directory entry or
 * hard-linked file, with links followed or taken as themselves. Reference identities are taken
 * first from plain paths, then other spellings are compared with them. The tree is built in a
 * fresh temporary folder and needs a file system that tells case apart.
 */
#include "paths/file_identity.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace valmoro {
namespace {

namespace fs = std::filesystem;

// Each path is asked both ways and compared with the entry it should name; an unset entry
// means no identity at all.
TEST(FileIdentityTest, SamePathsShareOneIdentityAndOthersDoNot) {
  std::string pattern = (fs::temp_directory_path() / "valmoro-identity-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  fs::create_directory(root / "dir");
  std::ofstream(root / "file") << "x";
  std::ofstream(root / "File") << "x";  // a case twin is another entry
  fs::create_hard_link(root / "file", root / "second name");
  fs::create_symlink(root / "file", root / "link");
  // A symlink can be made without its target, so this one has an identity of its own but none once
  // followed.
  fs::create_symlink(root / "missing", root / "dangling");

  const auto id = [](const fs::path& p, LinkHandling links) {
    return file_identity(p.string(), links);
  };
  const auto file = id(root / "file", LinkHandling::kLinkItself);
  const auto dir = id(root / "dir", LinkHandling::kLinkItself);
  const auto link = id(root / "link", LinkHandling::kLinkItself);
  const auto dangling = id(root / "dangling", LinkHandling::kLinkItself);
  // Two unset identities would compare equal, so the references must be set before they serve as
  // expected values.
  ASSERT_TRUE(file && dir && link && dangling);

  struct Case {
    fs::path path;
    LinkHandling links;
    std::optional<FileIdentity> expected;
  };
  // The paths differ in text only, by a dot, a step up or a trailing slash, or reach the file by a
  // second hard link or a symlink. The last one goes below a plain file, where nothing can exist.
  const Case cases[] = {
      {root / "." / "file", LinkHandling::kLinkItself, file},
      {root / "dir" / ".." / "file", LinkHandling::kFollowLinks, file},
      {root / "second name", LinkHandling::kLinkItself, file},
      {root / "link", LinkHandling::kFollowLinks, file},
      {root / "dir/", LinkHandling::kFollowLinks, dir},
      {root / "dangling", LinkHandling::kFollowLinks, std::nullopt},
      {root / "missing", LinkHandling::kLinkItself, std::nullopt},
      {root / "file" / "below", LinkHandling::kLinkItself, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(id(c.path, c.links), c.expected);
  }
  const auto twin = id(root / "File", LinkHandling::kLinkItself);
  ASSERT_TRUE(twin);
  EXPECT_NE(*twin, *file);
  // Taken as itself, a link is an entry apart from its target and from other links.
  EXPECT_NE(*link, *file);
  EXPECT_NE(*dangling, *link);
  EXPECT_EQ(file_identity("", LinkHandling::kFollowLinks), std::nullopt);
  fs::remove_all(root);
}

}  // namespace
}  // namespace valmoro
