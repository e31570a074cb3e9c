/*
 * Checks that the existence and folder queries follow symlinks to what they lead to, and answer
 * false when the path cannot be resolved. Every case asks both queries about the same path.
 */
#include "paths/file_queries.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace valmoro {
namespace {

namespace fs = std::filesystem;

TEST(FileQueriesTest, LookThroughLinksAndAnswerNoOnFailure) {
  std::string pattern = (fs::temp_directory_path() / "valmoro-queries-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  fs::create_directory(root / "dir");
  std::ofstream(root / "file") << "x";
  fs::create_symlink(root / "dir", root / "link-to-dir");
  fs::create_symlink(root / "file", root / "link-to-file");
  fs::create_symlink(root / "missing", root / "dangling");
  // The link points to itself, so following it never reaches an entry and the system gives up with
  // an error.
  fs::create_symlink(root / "loop", root / "loop");

  struct Case {
    std::string path;
    bool exists;
    bool is_dir;
  };
  // A link to a folder counts as a folder, while a dangling link does not even exist, although its
  // own entry is there.
  const Case cases[] = {
      {(root / "dir").string(), true, true},
      {(root / "dir/").string(), true, true},
      {(root / "file").string(), true, false},
      {(root / "link-to-dir").string(), true, true},
      {(root / "link-to-file").string(), true, false},
      {(root / "dangling").string(), false, false},
      {(root / "loop").string(), false, false},
      {(root / "missing").string(), false, false},
      {(root / "file" / "below").string(), false, false},  // a query that fails (ENOTDIR)
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_exists(c.path), c.exists) << c.path;
    EXPECT_EQ(path_is_dir(c.path), c.is_dir) << c.path;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace valmoro
