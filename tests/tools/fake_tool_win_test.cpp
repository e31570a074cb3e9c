// The Windows fake tool's own guard: it acts only on a path below VALMORO_FAKE_ROOT, that root
// only below T:\work, and a command text only when it reads as one quoted path; anything else
// is a violation in its log and nothing changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "tools/tool_runner.h"

namespace valmoro::test {
namespace {

bool exists(const std::string& path) {
  return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(FakeToolWin, ActsOnlyBelowAConfinedRoot) {
  const struct {
    const char* what;
    const char* root;   // "" or "\\..." below the case's folder; else as it stands
    const char* name;   // the file, in the case's folder
    const char* typed;  // the name inside PowerShell's single quotes
    bool acts;
  } rows[] = {
      {"a file below the root", "", "doomed.txt", "doomed.txt", true},
      // Two quote characters in a row stand for the second, whichever kinds they are.
      {"a doubled quote of two kinds", "", "it\u2018s.txt", "it\u2019\u2018s.txt", true},
      {"a root that is not below T:\\work", "T:\\", "doomed.txt", "doomed.txt", false},
      {"a file beside the root, not below it", "\\sub", "doomed.txt", "doomed.txt", false},
      {"a lone quote that would end the string", "", "it's.txt", "it's.txt", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ConfinedFolder folder("fake-tool");
    ConfinedFolder::install_fake(folder.bin(), "powershell");
    ASSERT_TRUE(CreateDirectoryW(to_wide(folder.path() + "\\sub").c_str(), nullptr));
    const std::string file = folder.path() + "\\" + r.name;
    ASSERT_TRUE(write_file(file, "x"));
    const std::string root =
        r.root[0] == '\\' || r.root[0] == '\0' ? folder.path() + r.root : std::string(r.root);
    const std::string command =
        "Remove-Item -LiteralPath '" + folder.path() + "\\" + r.typed + "' -Force";
    const ToolResult result = folder.run(
        {"powershell", ToolArgs{"-NoProfile", "-Command", command}, {{"VALMORO_FAKE_ROOT", root}}});
    const std::string calls = ConfinedFolder::calls_in(folder.bin());
    EXPECT_EQ(exists(file), !r.acts) << calls;
    EXPECT_EQ(result.exit_code, r.acts ? 0 : 1) << calls;
    if (r.acts) {
      EXPECT_EQ(calls, "powershell\t" + file + "\n");
    } else {
      EXPECT_EQ(calls.rfind("violation\tpowershell\t", 0), 0u) << calls;
    }
  }
}

}  // namespace
}  // namespace valmoro::test
