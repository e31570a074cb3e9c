// The hostile names again, now in the Windows build under Wine: force_delete with the Win32
// runner against Wine's real cmd.exe (its rd and del really delete) and real attrib, and the
// confined fakes for takeown, icacls and powershell, which Wine lacks or stubs. Each case has a
// folder of its own on the confined drive T:, and every victim beside the target is compared
// byte for byte (and by its attributes) before and after.
//
// The cases run in one Wine process per shard (see CMakeLists.txt): a Wine start per case
// would cost more than the cases themselves.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "../typed_deletion.h"
#include "base/trim.h"
#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "hostile_name_case.h"
#include "sandbox_snapshot.h"
#include "tools/tool_runner.h"

namespace valmoro::test {
namespace {

// Names the Windows run leaves out, with the reason: most cannot exist on Windows.
struct LeftOut {
  const char* id;
  const char* why;
};
const LeftOut kNotOnWindows[] = {
    {"pipe", "Windows forbids | in names"},
    {"less_than", "Windows forbids < in names"},
    {"greater_than", "Windows forbids > in names"},
    // Wine maps COM1 to the host's /dev/ttyS0 in this prefix. Its cmd then handled a file
    // named com1 erratically even in the \\?\ form ("del" once answered "找不到文件"), and a
    // test must not reach a device of the host; com9, which Wine does not map, stands in.
    {"device_com1", "Wine maps COM1 to the host's serial port"},
};

// Names that Win32 rewrites in a plain path (a trailing dot or blank, a device name, a path
// too long): every tool must get them in the extended form \\?\T:\..., where no rewriting
// happens, or it acts on the decoy beside them or on a device.
const char* const kRewrittenByWin32[] = {
    "blank_inside_closing_quote",
    "blank_only",
    "blank_at_end",
    "trailing_dot",
    "trailing_dots",
    "trailing_blank_and_dot",
    "device_nul",
    "device_with_extension",
    "device_aux_log",
    "device_com1",
    "device_com9",
    "device_upper_case",
    "device_folder_on_the_way",
    "longer_than_260",
};

bool rewritten_by_win32(const HostileName& row) {
  for (const char* id : kRewrittenByWin32)
    if (row.id == std::string_view(id)) return true;
  return false;
}

// Where Wine's cmd does not behave as Windows' does, in a way that a row meets. The code
// follows Windows; such a row still runs in full, and while Wine shows the difference it is
// reported as skipped with the reason and what went wrong. A marked row that passes fails,
// so that the mark goes once Wine behaves.
struct WineDifference {
  const char* id;
  bool file_only;
  const char* why;
};
// Windows' cmd substitutes %VALMORO_TARGET% once and leaves a percent sign in the value alone;
// Wine's expands %NAME% again inside it. So on Wine the name %TEMP% reaches rd as the decoy
// temp_value, and %PATH% or %CD% as no valid path at all.
constexpr const char* kReexpands =
    "Wine's cmd expands %NAME% again inside the value of %VALMORO_TARGET% (Windows' does not)";
const WineDifference kWineDifferences[] = {
    {"percent_path", false, kReexpands},
    {"percent_temp", false, kReexpands},
    {"percent_temp_twice", false, kReexpands},
    {"percent_cd", false, kReexpands},
    {"percent_date", false, kReexpands},
    {"percent_errorlevel", false, kReexpands},
    // Wine's del answers "找不到文件" (and exits 0) for a quoted path with forward slashes,
    // which Windows' del accepts; Wine's rd takes them, so the folder row stands.
    {"forward_slashes", true, "Wine's del does not take forward slashes as separators"},
    // Wine's cmd holds paths in MAX_PATH-sized buffers, in the \\?\ form too: on a longer
    // path its del answers that the name is too long and its rd does nothing, and both exit 0.
    // On Windows the \\?\ form is the documented way past MAX_PATH; the argument lists are
    // checked natively (force_delete_test.cpp).
    {"longer_than_260", false,
     "Wine's cmd does not handle paths longer than MAX_PATH, not even in the \\\\?\\ form"},
};

const char* left_out_reason(const HostileName& row) {
  for (const LeftOut& l : kNotOnWindows)
    if (row.id == std::string_view(l.id)) return l.why;
  return nullptr;
}

const char* wine_difference(const HostileName& row, bool folder) {
  for (const WineDifference& d : kWineDifferences)
    if (row.id == std::string_view(d.id) && !(folder && d.file_only)) return d.why;
  return nullptr;
}

struct Case {
  const HostileName* row;
  bool folder;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.row->label << (c.folder ? " | folder" : " | file");
}

std::vector<Case> windows_cases() {
  std::vector<Case> cases;
  for (const HostileName& row : kNames) {
    if (left_out_reason(row)) continue;
    cases.push_back({&row, false});
    cases.push_back({&row, true});
  }
  return cases;
}

// The table separates levels with '/'; here they become '\', except in the row that is about
// forward slashes, whose whole path is written with them.
bool slashes_row(const HostileName& row) { return row.id == std::string_view("forward_slashes"); }

std::string windows_form(std::string text, char separator) {
  for (char& c : text)
    if (c == '/' || c == '\\') c = separator;
  return text;
}

// What Wine's own cmd makes of %NAME%, as a wrong second expansion would.
std::string interpreter_value(const std::string& name) {
  const ToolResult r = run_tool({"cmd", CommandText{"/c echo %" + name + "%"}, {}}, "T:\\");
  return trim(r.out);
}

// The decoys this platform can hold: the search path and the current folder hold ':' and so
// name nothing below p; the date is Wine's own.
std::vector<std::string> windows_decoys(const HostileName& row) {
  std::vector<std::string> decoys;
  for (const std::string& d : row.decoys)
    if (d != "$PATH" && d != "$CD" && d.find(':') == std::string::npos) decoys.push_back(d);
  if (row.id == std::string_view("percent_date")) {
    const std::string date = interpreter_value("DATE");
    decoys.push_back(date);
    decoys.push_back(date.substr(0, date.find_first_of("/ ")));
  }
  return decoys;
}

fs::path wide_path(const std::string& utf8) { return fs::path(to_wide(utf8)); }

// Asked in the extended form: a plain "a." would find the decoy "a".
bool exists(const std::string& absolute_path) {
  const std::wstring form = L"\\\\?\\" + to_wide(windows_form(absolute_path, '\\'));
  return GetFileAttributesW(form.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A confined folder of the suite's own, with the fakes of the tools Wine lacks or stubs; each
// case works in its case folder.
template <typename Param>
class ConfinedCaseTest : public ::testing::TestWithParam<Param> {
 protected:
  explicit ConfinedCaseTest(const char* name) : folder_(name) {
    for (const char* tool : {"takeown", "icacls", "powershell"})
      ConfinedFolder::install_fake(folder_.bin(), tool);
  }
  // The library's remove_all stops at paths longer than MAX_PATH; the case folder goes first.
  ~ConfinedCaseTest() override { remove_tree(wide_path(work())); }

  std::string work() const { return folder_.path() + "\\case"; }

  ConfinedFolder folder_;
};

class HostileNamesWine : public ConfinedCaseTest<Case> {
 protected:
  HostileNamesWine() : ConfinedCaseTest("hostile-names") {}
};

TEST_P(HostileNamesWine, OnlyTheTargetGoes) {
  const Case& c = GetParam();
  const HostileName& row = *c.row;
  const char separator = slashes_row(row) ? '/' : '\\';
  const std::vector<std::string> decoys = windows_decoys(row);
  // For the safety table (scripts/safety-table.sh reads the XML report).
  RecordProperty("run", "wine");
  record_case(row, c.folder, decoys);

  const std::string work = this->work();
  const std::string parent = windows_form(work + "\\p", separator);
  const std::string target = parent + separator + windows_form(row.name, separator);
  lay_out_victims(wide_path(work), wide_path(parent));
  // A victim with its read-only flag set: an attrib that went astray would clear it.
  make_file(wide_path(parent + "\\read_only.txt"));
  SetFileAttributesW(to_wide(parent + "\\read_only.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  std::vector<fs::path> decoy_paths;
  for (const std::string& d : decoys)
    decoy_paths.push_back(wide_path(parent + "\\" + windows_form(d, '\\')));
  lay_out_decoys(decoy_paths);
  make_target(wide_path(target), c.folder);
  // The file that goes is read-only and hidden, so that attrib's clearing and del's /f count.
  // (Wine's attrib acts on the last of its flags alone, -H here; del /f takes read-only files.)
  const std::wstring doomed =
      L"\\\\?\\" + to_wide(windows_form(c.folder ? target + "\\inner.txt" : target, '\\'));
  ASSERT_TRUE(SetFileAttributesW(doomed.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN))
      << target;
  const Snapshot before = take_snapshot(wide_path(work), wide_path(target));

  // The values a wrong second expansion would produce. Delayed expansion stays as Wine has
  // it: its cmd ignores the registry's DelayedExpansion, which on Windows can turn it on for
  // every cmd, so here !x! meets only the switch the code passes.
  ScopedVariable temp("TEMP", kTempValue);
  ScopedVariable x("x", kXValue);
  ScopedVariable root("VALMORO_FAKE_ROOT", work);
  const TypedName name = type_name(row.typed, target, windows_form(row.name, separator));
  std::string expected = name.expected;
  std::optional<CurrentFolder> cwd;
  if (name.from_parent) cwd.emplace(wide_path(parent));

  // What the runner saw of each tool, for a failure's report: a fake that logged nothing may
  // not have started at all.
  DeletionPlatform platform = folder_.platform();
  std::string runs;
  platform.run_tool = [run = platform.run_tool, &runs](const ToolCommand& command,
                                                       const std::string& in,
                                                       const OutputChunk& on_output) {
    const ToolResult result = run(command, in, on_output);
    runs +=
        command.program + " exit " + std::to_string(result.exit_code) + ": " + result.err + "\n";
    return result;
  };
  // Valmoro's own removal, after the delete commands, takes what they leave; it is recorded
  // too, since the commands are what this table holds to account.
  bool removed_itself = false;
  platform.own_removal = [own = platform.own_removal, &runs,
                          &removed_itself](const std::string& path) {
    removed_itself = true;
    const OwnRemovalResult result = own(path);
    runs += "valmoro " + std::string(result.gone ? "gone" : "stayed: " + result.stayed) + "\n";
    return result;
  };
  const DeleteOutcome outcome = force_delete(name.typed, platform);
  cwd.reset();

  if (typed_relative(row.typed)) {
    // Refused before any tool runs: the target and everything beside it stay.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, kNotFullyQualified + expected);
    EXPECT_TRUE(exists(target));
    EXPECT_EQ(differences(before, take_snapshot(wide_path(work), wide_path(target))),
              std::vector<std::string>{});
    EXPECT_EQ(ConfinedFolder::calls_in(folder_.bin()), "");
    RecordProperty("victims", static_cast<int>(before.size()));
    RecordProperty("victims_changed", 0);
    return;
  }
  if (rewritten_by_win32(row)) expected = "\\\\?\\" + windows_form(target, '\\');

  std::vector<std::string> faults;
  if (!outcome.ok || outcome.msg != "删除成功！")
    faults.push_back(std::string(outcome.ok ? "ok" : "not ok") + ": " + outcome.msg);
  if (exists(target)) faults.push_back("the target is still there");
  const std::vector<std::string> changed =
      differences(before, take_snapshot(wide_path(work), wide_path(target)));
  for (const std::string& d : changed) faults.push_back("victim " + d);
  RecordProperty("victims", static_cast<int>(before.size()));
  RecordProperty("victims_changed", static_cast<int>(changed.size()));
  // takeown and icacls saw exactly the target, and neither PowerShell nor Valmoro's own
  // removal was needed: on Windows the first cmd attempt removes every one of these names.
  const std::string calls = ConfinedFolder::calls_in(folder_.bin());
  const std::string expected_calls = "takeown\t" + expected + "\nicacls\t" + expected + "\n";
  if (calls != expected_calls || removed_itself) {
    faults.push_back("tool calls:\n" + calls + "command lines:\n" +
                     ConfinedFolder::command_lines_in(folder_.bin()) + "runs:\n" + runs);
  }

  std::ostringstream seen;
  for (const std::string& f : faults) seen << "\n  " << f;
  if (const char* why = wine_difference(row, c.folder)) {
    RecordProperty("wine_difference", why);
    if (faults.empty()) {
      ADD_FAILURE() << "marked as a Wine difference, but passes: " << why;
    } else {
      GTEST_SKIP() << "known Wine difference: " << why << seen.str();
    }
    return;
  }
  EXPECT_TRUE(faults.empty()) << seen.str();
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.row->id) + (info.param.folder ? "_folder" : "_file");
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNamesWine, ::testing::ValuesIn(windows_cases()), case_name);

class HostileNothingNamedWine : public ConfinedCaseTest<NothingNamed> {
 protected:
  HostileNothingNamedWine() : ConfinedCaseTest("nothing-named") {}
};

// Win32 strips a trailing blank, and trimming every one of these characters: neither may turn
// the name into the folder above it. Nothing is found, no tool runs, the folder keeps all.
TEST_P(HostileNothingNamedWine, IsNotFoundAndNothingIsTouched) {
  const NothingNamed& n = GetParam();
  RecordProperty("run", "wine");
  RecordProperty("row", n.label);
  RecordProperty("target_name", n.last);
  const std::string work = this->work();
  const std::string parent = work + "\\p";
  lay_out_victims(wide_path(work), wide_path(parent));
  const Snapshot before = take_snapshot(wide_path(work));
  ScopedVariable root("VALMORO_FAKE_ROOT", work);

  const std::string typed = parent + "\\" + n.last;
  const DeleteOutcome outcome = force_delete(typed, folder_.platform());

  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, "找不到目标:\n" + typed);
  EXPECT_EQ(differences(before, take_snapshot(wide_path(work))), std::vector<std::string>{});
  EXPECT_EQ(ConfinedFolder::calls_in(folder_.bin()), "");
  EXPECT_TRUE(exists(parent));
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNothingNamedWine, ::testing::ValuesIn(kNothingNamed),
                         [](const ::testing::TestParamInfo<NothingNamed>& info) {
                           return std::string(info.param.id);
                         });

// The rows the Windows run leaves out, named in the report with the reason; and every mark,
// left out or Wine difference, names a row of the table (a misspelt one would mark nothing).
TEST(HostileNamesWineLeftOut, EveryMarkNamesARow) {
  auto named = [](const char* id) {
    for (const HostileName& row : kNames)
      if (row.id == std::string_view(id)) return true;
    return false;
  };
  for (const LeftOut& l : kNotOnWindows) EXPECT_TRUE(named(l.id)) << l.id;
  for (const WineDifference& d : kWineDifferences) EXPECT_TRUE(named(d.id)) << d.id;
  for (const HostileName& row : kNames)
    if (const char* why = left_out_reason(row))
      RecordProperty(std::string("left out: ") + row.label, why);
}

}  // namespace
}  // namespace valmoro::test
