// Names that the shared hostile-name table does not hold in this form, removed by Wine's real
// cmd.exe: a mark the interpreter could misread with blanks around it, and a %NAME% pair that
// names no variable (the table's %NAME% rows name defined ones, which Wine expands a second
// time). Beside each target lie decoys that a wrong reading would reach; every decoy must stay.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

bool exists(const std::string& path) {
  return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Each is removed by Windows' cmd and by Wine's. Left out: a name holding a defined variable
// such as %OS%. force_delete hands it over in %VALMORO_TARGET%, which Windows' cmd substitutes
// once; Wine's cmd expands %OS% again inside the substituted value (and with /v:on, or with
// carets, still does), so under Wine T:\...\%OS% becomes T:\...\Windows_NT and that file is
// deleted instead. None of those forms of the command line avoids it under Wine.
const char* const kNames[] = {"a & b", "(paren) [b]", "50% off", "😀 %x% 中文"};

TEST(MixedNamesWine, OnlyTheTargetGoes) {
  ConfinedFolder folder("hostile");
  ConfinedFolder::install_fake(folder.bin(), "takeown");
  ConfinedFolder::install_fake(folder.bin(), "powershell");
  // What a split or expanded name would name instead.
  const std::vector<std::string> decoys = {"a",      "b",     "x",      "y",   "paren",
                                           "it",     "semi",  "50",     "off", "Windows_NT",
                                           "50 off", "%OS%x", "x %x% y"};
  for (const bool as_folder : {false, true}) {
    for (const char* const& name : kNames) {
      SCOPED_TRACE(std::string(name) + (as_folder ? " (folder)" : " (file)"));
      const std::string dir =
          folder.path() + "\\" + (as_folder ? "d" : "f") + "-" + std::to_string(&name - kNames);
      std::filesystem::create_directory(to_wide(dir));
      for (const std::string& decoy : decoys)
        ASSERT_TRUE(test::write_file(dir + "\\" + decoy, "d"));
      const std::string target = dir + "\\" + name;
      if (as_folder) {
        std::filesystem::create_directories(to_wide(target + "\\inner"));
        ASSERT_TRUE(test::write_file(target + "\\inner\\file", "t"));
      } else {
        ASSERT_TRUE(test::write_file(target, "t"));
      }

      const DeleteOutcome outcome = force_delete(target, folder.platform());

      for (const std::string& decoy : decoys) EXPECT_TRUE(exists(dir + "\\" + decoy)) << decoy;
      EXPECT_TRUE(exists(dir));
      EXPECT_TRUE(outcome.ok) << outcome.msg;
      EXPECT_FALSE(exists(target));
    }
  }
}

}  // namespace
}  // namespace valmoro
