// Names that Win32 rewrites in a plain path, typed into the real window under Wine and deleted
// by the real force_delete with Wine's own cmd.exe and attrib (the confined fakes stand in for
// takeown, icacls and powershell). The rows come from the name table both name suites share;
// beside each target lies what Win32's rewriting would reach instead, and it must stay.
#include <windows.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "deletion/deletion_platform.h"
#include "hostile_name_case.h"
#include "sandbox_snapshot.h"

namespace valmoro::test {
namespace {

struct WindowCase {
  const char* row;  // an id of kNames
  bool folder;
  // The plain name Win32 would reach instead, made beside the target as a file (for a folder
  // target, as a folder holding one); empty where the wrong reading is a device.
  const char* rewritten_to;
};

const WindowCase kCases[] = {
    {"trailing_dot", false, "a"},
    {"trailing_dot", true, "a"},
    {"device_nul", false, ""},
    {"device_with_extension", false, ""},
    {"device_aux_log", false, ""},
    // com1 is the host's serial port in Wine's prefix (hostile_names_wine_test.cpp); com9 is
    // reserved by Win32 as well and maps to nothing.
    {"device_com9", false, ""},
    {"blank_inside_closing_quote", false, "trail"},
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.row << (c.folder ? " | folder" : " | file");
}

const HostileName& row_named(const char* id) {
  for (const HostileName& row : kNames)
    if (row.id == std::string_view(id)) return row;
  std::abort();
}

bool exists_exactly(const std::string& path) {
  return GetFileAttributesW((L"\\\\?\\" + to_wide(path)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class AppNamesWine : public AppTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  AppNamesWine() : folder_("app-names") {
    for (const char* tool : {"takeown", "icacls", "powershell"})
      ConfinedFolder::install_fake(folder_.bin(), tool);
  }

  ConfinedFolder folder_;
};

TEST_P(AppNamesWine, ExactlyTheTypedNameGoes) {
  const WindowCase& c = GetParam();
  const HostileName& row = row_named(c.row);
  build({.platform = folder_.platform()});
  const std::string work = folder_.path() + "\\case";
  const std::string target = work + "\\" + row.name;
  make_file(fs::path(to_wide(work + "\\sibling.txt")));
  make_folder_with_file(fs::path(to_wide(work + "\\sibling_dir")));
  // The neighbour Win32 would reach: a file beside a file, a folder holding one beside a folder.
  if (*c.rewritten_to) {
    const fs::path neighbour(to_wide(work + "\\" + c.rewritten_to));
    if (c.folder) {
      make_folder_with_file(neighbour);
    } else {
      make_file(neighbour);
    }
  }
  make_target(fs::path(to_wide(target)), c.folder);
  ASSERT_TRUE(exists_exactly(target));
  const Snapshot before = take_snapshot(fs::path(to_wide(work)), fs::path(to_wide(target)));
  ScopedVariable root("VALMORO_FAKE_ROOT", work);

  const TypedName name = type_name(row.typed, target, row.name);
  set_field(name.typed);
  press_delete();

  ASSERT_EQ(questions.size(), 1u);
  // The target itself, without the quotes it was typed in.
  EXPECT_EQ(questions[0].message,
            "确定要强制删除吗？\n\n" + name.expected + "\n\n此操作不可恢复！");
  EXPECT_EQ(result(), "删除成功！");
  EXPECT_EQ(colour(), "green");
  EXPECT_FALSE(exists_exactly(target)) << "the target is still there";
  EXPECT_EQ(differences(before, take_snapshot(fs::path(to_wide(work)), fs::path(to_wide(target)))),
            std::vector<std::string>{});
  // takeown and icacls got the extended form; cmd removed the target at its first attempt.
  const std::string form = "\\\\?\\" + target;
  EXPECT_EQ(ConfinedFolder::calls_in(folder_.bin()),
            "takeown\t" + form + "\nicacls\t" + form + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, AppNamesWine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           return std::string(info.param.row) +
                                  (info.param.folder ? "_folder" : "_file");
                         });

}  // namespace
}  // namespace valmoro::test
