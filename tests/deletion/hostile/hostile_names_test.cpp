// Names that a command interpreter, PowerShell or a careless split would read as something
// else. Each is removed through the real runner against tools that read their input the way
// Windows' tools do, and everything beside it must stay exactly as it was, including the
// entries a wrong reading of the name would reach.
#include <gtest/gtest.h>

#include <optional>

#include "deletion/force_delete.h"
#include "emulated_tools.h"
#include "fake_sandbox.h"
#include "sandbox_snapshot.h"

namespace valmoro::test {
namespace {

using fake::EmulatedTools;

// How the name reaches force_delete.
enum class Typed {
  kAbsolute,          // <sandbox>/p/<name>
  kInQuotes,          // "<sandbox>/p/<name>", ASCII double quotes around it
  kRelative,          // <name>, from p as the current folder
  kInQuotesRelative,  // "<name>", from p
};

struct HostileName {
  const char* id;     // names the test
  const char* label;  // what makes the name hostile, for the safety table
  std::string name;   // below the parent folder p; '/' separates levels
  // What a wrong reading would reach, created beside the target as folders holding a file.
  // "$PATH" and "$CD" stand for the search path and the current folder.
  std::vector<std::string> decoys;
  Typed typed = Typed::kAbsolute;
};

// The values a wrong expansion would produce; each is also a decoy where it matters.
constexpr const char* kTempValue = "temp_value";
constexpr const char* kXValue = "x_value";

const std::string kLong =
    std::string(100, 'L') + "/" + std::string(100, 'M') + "/" + std::string(100, 'N');

const HostileName kNames[] = {
    {"ampersand", "&", "a&b", {"a", "b"}},
    {"double_ampersand", "&&", "a&&b", {"a", "b"}},
    {"pipe", "|", "a|b", {"a", "b"}},
    {"caret", "^", "a^b", {"ab", "a"}},
    {"less_than", "<", "a<b", {"a", "b"}},
    {"greater_than", ">", "a>b", {"a", "b"}},
    {"percent_path", "%PATH%", "%PATH%", {"$PATH"}},
    {"percent_temp", "%TEMP%", "%TEMP%", {kTempValue}},
    {"percent_temp_twice", "%TEMP%%TEMP%", "%TEMP%%TEMP%", {"temp_valuetemp_value"}},
    {"percent_cd", "%CD% (dynamic)", "%CD%", {"$CD"}},
    {"percent_date", "%DATE% (dynamic)", "%DATE%", {"Fri 12/18/2026", "Fri 12"}},
    {"percent_errorlevel", "%ERRORLEVEL% (dynamic)", "%ERRORLEVEL%", {"0"}},
    {"fifty_percent", "50%", "50%", {"50"}},
    {"lone_percent", "%", "%", {}},
    {"bang_x", "!x!", "!x!", {kXValue}},
    {"apostrophe", "'", "it's", {"it", "its"}},
    {"left_single_quote", "\u2018", "a\u2018b", {"a", "ab"}},
    {"right_single_quote", "\u2019", "a\u2019b", {"a", "ab"}},
    {"low_single_quote", "\u201a", "a\u201ab", {"a", "ab"}},
    {"reversed_single_quote", "\u201b", "a\u201bb", {"a", "ab"}},
    {"open_paren", "(", "a(b", {"a", "b"}},
    {"close_paren", ")", "a)b", {"a", "b"}},
    {"semicolon", ";", "a;b", {"a", "b"}},
    {"comma", ",", "a,b", {"a", "b"}},
    {"equals", "=", "a=b", {"a", "b"}},
    {"backtick", "`", "a`b", {"a", "ab"}},
    {"dollar_paren", "$(x)", "$(x)", {"x"}},
    {"dollar_var", "$x", "$x", {"x"}},
    {"tcl_exec", "[exec x]", "[exec x]", {"[exec", "x]"}},
    {"open_brace", "{", "a{b", {"a", "b"}},
    {"close_brace", "}", "a}b", {"a", "b"}},
    {"blanks_inside", "blanks inside", "a b  c", {"a", "b", "c"}},
    {"blank_inside_opening_quote",
     "blank just inside the opening quote",
     " lead",
     {"lead"},
     Typed::kInQuotesRelative},
    {"blank_inside_closing_quote",
     "blank just inside the closing quote",
     "trail ",
     {"trail"},
     Typed::kInQuotes},
    {"chinese", "Chinese", "删除测试", {}},
    {"emoji", "outside the BMP", "x\U0001F600", {"x"}},
    {"combining_accent", "combining accent", "cafe\u0301", {"caf\u00e9", "cafe"}},
    {"named_rd", "named rd", "rd", {}},
    {"named_del", "named del", "del", {}},
    {"longer_than_260", "path longer than 260", kLong + "/long_target", {kLong + "/beside"}},
    {"forward_slashes", "forward slashes", "fs/a/b/target", {"fs/a/b/other", "fs/a/other"}},
    {"relative", "relative path", "rel/target", {"rel/other", "target"}, Typed::kRelative},
    {"typographic_double_quotes",
     "typographic double quotes",
     "\u201cquoted\u201d",
     {"quoted"},
     Typed::kRelative},
};

struct Case {
  const HostileName* row;
  bool folder;
  int refused_attempts;  // the first this many delete attempts are refused by cmd
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.row->label << (c.folder ? " | folder | " : " | file | ") << "attempt "
      << c.refused_attempts + 1;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const HostileName& row : kNames) {
    for (int refused : {0, 1, 2}) cases.push_back({&row, false, refused});
    for (int refused : {0, 1}) cases.push_back({&row, true, refused});
  }
  return cases;
}

class HostileNames : public ::testing::TestWithParam<Case> {};

TEST_P(HostileNames, OnlyTheTargetGoes) {
  const Case& c = GetParam();
  // For the safety table (scripts/safety-table.sh reads the XML report).
  RecordProperty("row", c.row->label);
  RecordProperty("target_name", c.row->name);
  RecordProperty("as", c.folder ? "folder" : "file");
  RecordProperty("attempt", c.refused_attempts + 1);
  std::string decoys;
  for (const std::string& d : c.row->decoys) decoys += (decoys.empty() ? "" : "\t") + d;
  RecordProperty("decoys", decoys);
  static constexpr const char* kTypedAs[] = {"absolute", "absolute, in double quotes", "relative",
                                             "relative, in double quotes"};
  RecordProperty("typed", kTypedAs[static_cast<int>(c.row->typed)]);
  EmulatedTools fakes;
  // The harder setting: delayed expansion on by default, as a registry value can make it.
  ScopedVariable delayed("VALMORO_FAKE_CMD_DELAYED_DEFAULT", "on");
  ScopedVariable temp("TEMP", kTempValue);
  ScopedVariable x("x", kXValue);

  const fs::path work = fakes.work();
  const fs::path parent = work / "p";
  make_file(parent / "sibling.txt");
  make_folder_with_file(parent / "sibling_dir");
  make_file(work / "outer.txt");
  make_folder_with_file(work / "outer_dir");
  for (std::string decoy : c.row->decoys) {
    if (decoy == "$PATH") decoy = std::string(getenv("PATH")).substr(1);
    if (decoy == "$CD") decoy = fs::current_path().string().substr(1);
    make_folder_with_file(parent / decoy);
  }
  const fs::path target = parent / c.row->name;
  if (c.folder) {
    make_folder_with_file(target);
  } else {
    make_file(target);
  }
  const Snapshot before = take_snapshot(work, target);
  for (int k = 1; k <= c.refused_attempts; ++k)
    fakes.plan("cmd " + std::to_string(k) + " refuse Access is denied.");

  std::string typed, expected_path;
  std::optional<CurrentFolder> cwd;
  switch (c.row->typed) {
    case Typed::kAbsolute:
      typed = expected_path = target.string();
      break;
    case Typed::kInQuotes:
      expected_path = target.string();
      typed = '"' + expected_path + '"';
      break;
    case Typed::kRelative:
      cwd.emplace(parent);
      typed = expected_path = c.row->name;
      break;
    case Typed::kInQuotesRelative:
      cwd.emplace(parent);
      expected_path = c.row->name;
      typed = '"' + expected_path + '"';
      break;
  }

  const DeleteOutcome outcome = force_delete(typed);
  cwd.reset();

  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_EQ(outcome.msg, "删除成功！");
  EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "the target is still there";
  const std::vector<std::string> changed = differences(before, take_snapshot(work, target));
  EXPECT_EQ(changed, std::vector<std::string>{});
  RecordProperty("victims", static_cast<int>(before.size()));
  RecordProperty("victims_changed", static_cast<int>(changed.size()));
  EXPECT_EQ(fakes.violations(), std::vector<std::string>{});
  // Every tool saw exactly the target: three preparations, then the attempts.
  const std::vector<std::string> effects = fakes.effects();
  EXPECT_GE(effects.size(), 4u);
  for (const std::string& e : effects)
    EXPECT_EQ(e.substr(e.rfind('\t') + 1), fake::escape_for_log(expected_path)) << e;
  EXPECT_EQ(fakes.calls().size(), 3u + c.refused_attempts + 1);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.row->id) + (info.param.folder ? "_folder" : "_file") + "_attempt" +
         std::to_string(info.param.refused_attempts + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNames, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
}  // namespace valmoro::test
