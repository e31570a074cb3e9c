/*
 * Checks the case-blind name lookup on a real temporary folder that holds case twins, so it needs
 * a file system that tells case apart. Results are sorted before comparing, so the order of the
 * listing does not matter.
 */
#include "paths/case_blind_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace valmoro {
namespace {

namespace fs = std::filesystem;

TEST(CaseBlindNamesTest, ListsEveryNameThatDiffersOnlyInCase) {
  std::string pattern = (fs::temp_directory_path() / "valmoro-names-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the root is taken from the pattern only afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  fs::create_directory(root / "build");
  fs::create_directory(root / "Build");
  std::ofstream(root / "README.txt") << "x";
  std::ofstream(root / "Readme.txt") << "x";
  std::ofstream(root / "README.txt.bak") << "x";
  std::ofstream(root / "数据.csv") << "x";
  const std::string folder = root.string() + "/";

  // The exact spelling is listed along with its twins, and the whole name must match: "README"
  // does not find "README.txt".
  const struct {
    const char* name;
    std::vector<std::string> listed;  // sorted
  } cases[] = {
      {"BUILD", {"Build", "build"}},
      {"build", {"Build", "build"}},
      {"readme.TXT", {"README.txt", "Readme.txt"}},
      {"数据.CSV", {"数据.csv"}},
      {"README", {}},
      {".", {}},
      {"..", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> listed = names_like(folder, c.name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.listed);
  }
  EXPECT_TRUE(names_like(folder + "missing/", "build").empty());
  fs::remove_all(root);
}

}  // namespace
}  // namespace valmoro
