// How the walk of a folder target reads an entry: only name surrogates are links.
#include "paths/reparse_tag.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace valmoro {
namespace {

constexpr std::uint32_t kDir = kAttributeDirectory;
constexpr std::uint32_t kReparse = kAttributeReparsePoint;
constexpr std::uint32_t kReadOnlyHiddenSystem = 0x1 | 0x2 | 0x4;

TEST(ReparseTag, OnlyNameSurrogatesAreLinks) {
  const struct {
    const char* what;
    std::uint32_t attributes;
    std::uint32_t tag;
    WalkEntry expected;
  } cases[] = {
      {"a plain file", 0x20, 0, WalkEntry::kFile},
      {"a plain folder", kDir, 0, WalkEntry::kFolder},
      {"a read-only hidden system folder", kDir | kReadOnlyHiddenSystem, 0, WalkEntry::kFolder},
      {"a symbolic link to a file", kReparse, 0xA000000C, WalkEntry::kLink},
      {"a symbolic link to a folder", kDir | kReparse, 0xA000000C, WalkEntry::kLink},
      {"a junction or mount point", kDir | kReparse, 0xA0000003, WalkEntry::kLink},
      {"a read-only junction", kDir | kReparse | 0x1, 0xA0000003, WalkEntry::kLink},
      {"a WSL symbolic link", kReparse, 0xA000001D, WalkEntry::kLink},
      {"any other name surrogate", kReparse, 0x20000001, WalkEntry::kLink},
      {"a cloud placeholder file", kReparse, 0x9000001A, WalkEntry::kFile},
      {"a cloud placeholder folder", kDir | kReparse, 0x9000701A, WalkEntry::kFolder},
      {"a deduplicated file", kReparse, 0x80000013, WalkEntry::kFile},
      {"an app execution alias", kReparse, 0x8000001B, WalkEntry::kFile},
      {"a Unix socket", kReparse, 0x80000023, WalkEntry::kFile},
      {"a container layer folder", kDir | kReparse, 0x90001018, WalkEntry::kFolder},
      // Without the attribute the tag field means nothing, whatever it holds.
      {"a folder with a stray surrogate tag", kDir, 0xA0000003, WalkEntry::kFolder},
      {"a file with a stray surrogate tag", 0x20, 0xA000000C, WalkEntry::kFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(classify_walk_entry(c.attributes, c.tag), c.expected);
  }
}

// A listing reads the same, but a reparse point it gives no tag for is a link (Wine's Unix
// symbolic link to a folder); with a tag, a listing and a handle agree.
TEST(ReparseTag, AListingsReparsePointWithoutATagIsALink) {
  const struct {
    const char* what;
    std::uint32_t attributes;
    std::uint32_t tag;
    WalkEntry listed;
    WalkEntry handle;
  } cases[] = {
      {"a folder reparse point without a tag", kDir | kReparse, 0, WalkEntry::kLink,
       WalkEntry::kFolder},
      {"a file reparse point without a tag", kReparse | 0x20, 0, WalkEntry::kLink,
       WalkEntry::kFile},
      {"a junction", kDir | kReparse, 0xA0000003, WalkEntry::kLink, WalkEntry::kLink},
      {"a cloud placeholder folder", kDir | kReparse, 0x9000701A, WalkEntry::kFolder,
       WalkEntry::kFolder},
      {"a plain folder", kDir, 0, WalkEntry::kFolder, WalkEntry::kFolder},
      {"a plain file", 0x20, 0, WalkEntry::kFile, WalkEntry::kFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(classify_listed_entry(c.attributes, c.tag), c.listed);
    EXPECT_EQ(classify_walk_entry(c.attributes, c.tag), c.handle);
  }
}

TEST(ReparseTag, TheNameSurrogateBitAlone) {
  EXPECT_TRUE(is_name_surrogate(0x20000000));
  EXPECT_TRUE(is_name_surrogate(0xFFFFFFFF));
  EXPECT_FALSE(is_name_surrogate(0xDFFFFFFF));
  EXPECT_FALSE(is_name_surrogate(0));
}

}  // namespace
}  // namespace valmoro
