// The native restart offer's question, asked of real entries: does the target still lead to
// the entry that survived?
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "in_use/restart_deletion.h"
#include "paths/file_identity.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;

class RestartOfferEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("valmoro-restart-entry-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(fs::create_directory(root_));
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path make_file(const char* name) {
    std::ofstream(root_ / name) << "x";
    return root_ / name;
  }
  bool still_there(const fs::path& path, const std::optional<FileIdentity>& entry) {
    return native_restart_deletion().still_there(path.string(), entry);
  }

  fs::path root_;
};

TEST_F(RestartOfferEntryTest, TheSurvivorStillThereIsOffered) {
  const fs::path target = make_file("locked.txt");
  const std::optional<FileIdentity> survivor =
      file_identity(target.string(), LinkHandling::kLinkItself);
  ASSERT_TRUE(survivor);
  EXPECT_TRUE(still_there(target, survivor));
}

// The survivor moved aside stays alive, so the new file cannot take its file ID.
TEST_F(RestartOfferEntryTest, ANewEntryAtThePathIsNotTheSurvivor) {
  const fs::path target = make_file("locked.txt");
  const std::optional<FileIdentity> survivor =
      file_identity(target.string(), LinkHandling::kLinkItself);
  ASSERT_TRUE(survivor);
  fs::rename(target, root_ / "moved.txt");
  make_file("locked.txt");
  EXPECT_FALSE(still_there(target, survivor));
  EXPECT_FALSE(still_there(root_ / "gone.txt", survivor));
}

// A survivor that gave no identity is known as one that still gives none: the file that
// stands there now gives one, so it is another.
TEST_F(RestartOfferEntryTest, AnEntryThatGivesAnIdentityIsNotASurvivorThatGaveNone) {
  const fs::path target = make_file("locked.txt");
  EXPECT_FALSE(still_there(target, std::nullopt));
  EXPECT_FALSE(still_there(root_ / "gone.txt", std::nullopt));
}

}  // namespace
}  // namespace valmoro
