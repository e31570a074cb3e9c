#include "deletion/delete_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace valmoro {
namespace {

TEST(DeleteCommandsTest, PowerShellDoublesEverySingleQuoteKind) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\a b\\f.txt", "C:\\a b\\f.txt"},
      {"it's", "it''s"},
      {"''", "''''"},
      {"\u2018a\u2019b\u201Ac\u201Bd", "\u2018\u2018a\u2019\u2019b\u201A\u201Ac\u201B\u201Bd"},
      {"\u201Cdouble\u201D \"x\"", "\u201Cdouble\u201D \"x\""},  // double quotes are not doubled
      {"$env:x `n %p% &", "$env:x `n %p% &"},
      {"\u2010\u201C\u2020", "\u2010\u201C\u2020"},  // neighbours of the quotes stay single
  };
  for (const auto& [path, inside] : cases) {
    EXPECT_EQ(powershell_remove_text(path), "Remove-Item -LiteralPath '" + inside + "' -Force")
        << path;
  }
}

TEST(DeleteCommandsTest, StrategiesByKindInOrder) {
  const auto names = [](bool is_dir) {
    std::vector<std::string> result;
    for (const DeleteAttempt& s : delete_attempts("C:\\x", is_dir)) result.push_back(s.name);
    return result;
  };
  EXPECT_EQ(names(true), (std::vector<std::string>{"cmd rd", "cmd del"}));
  EXPECT_EQ(names(false), (std::vector<std::string>{"cmd del /f", "cmd del /f /a", "ps remove"}));
  const std::vector<DeleteAttempt> file = delete_attempts("C:\\x", false);
  EXPECT_EQ(
      file[2].cmd,
      (ToolCommand{"powershell",
                   ToolArgs{"-NoProfile", "-Command", "Remove-Item -LiteralPath 'C:\\x' -Force"},
                   {}}));
}

// The preparation's argument lists by kind of target; a link is changed as a link and never
// taken over, since takeown would take its destination. A folder whose links the walk could not
// all take out is prepared by itself alone; the reach means nothing for any other target.
TEST(DeleteCommandsTest, PreparationByKind) {
  struct Case {
    const char* name;
    bool is_dir;
    bool is_link;
    ToolArgs attrib;
    std::optional<ToolArgs> takeown;
    ToolArgs icacls;
    FolderReach reach = FolderReach::kWholeTree;
  };
  const std::string p = "C:\\d x";
  const Case cases[] = {
      {"file",
       false,
       false,
       {"-R", "-S", "-H", p},
       ToolArgs{"/F", p, "/A"},
       {p, "/grant", "*S-1-5-32-544:F", "/C", "/Q"}},
      {"folder",
       true,
       false,
       {"-R", "-S", "-H", p, "/S", "/D"},
       ToolArgs{"/F", p, "/R", "/A", "/D", "Y"},
       {p, "/grant", "*S-1-5-32-544:F", "/T", "/C", "/Q"}},
      {"link to a file",
       false,
       true,
       {"-R", "-S", "-H", p, "/L"},
       std::nullopt,
       {p, "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"}},
      {"link to a folder",
       true,
       true,
       {"-R", "-S", "-H", p, "/L"},
       std::nullopt,
       {p, "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"}},
      {"folder, by itself",
       true,
       false,
       {"-R", "-S", "-H", p},
       ToolArgs{"/F", p, "/A"},
       {p, "/grant", "*S-1-5-32-544:F", "/C", "/Q"},
       FolderReach::kFolderItself},
      {"file, by itself",
       false,
       false,
       {"-R", "-S", "-H", p},
       ToolArgs{"/F", p, "/A"},
       {p, "/grant", "*S-1-5-32-544:F", "/C", "/Q"},
       FolderReach::kFolderItself},
      {"link to a folder, by itself",
       true,
       true,
       {"-R", "-S", "-H", p, "/L"},
       std::nullopt,
       {p, "/grant", "*S-1-5-32-544:F", "/L", "/C", "/Q"},
       FolderReach::kFolderItself},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Preparation prep = preparation_commands(p, c.is_dir, c.is_link, c.reach);
    EXPECT_EQ(prep.attrib, (ToolCommand{"attrib", c.attrib, {}}));
    EXPECT_EQ(prep.icacls, (ToolCommand{"icacls", c.icacls, {}}));
    ASSERT_EQ(prep.takeown.has_value(), c.takeown.has_value());
    if (c.takeown) {
      EXPECT_EQ(*prep.takeown, (ToolCommand{"takeown", *c.takeown, {}}));
    }
  }
}

struct InterpreterCase {
  std::string path;
  bool is_dir;
  std::vector<std::string> texts;  // the cmd command texts, in order
  bool protected_form;
};

TEST(DeleteCommandsTest, InterpreterTextsQuoteThePathAndProtectPercentAndBang) {
  const InterpreterCase cases[] = {
      {"C:\\a & b^(c)",
       true,
       {"/d /e:on /v:off /c rd /s /q \"C:\\a & b^(c)\"",
        "/d /e:on /v:off /c del /f /q /a \"C:\\a & b^(c)\" && rd /s /q \"C:\\a & b^(c)\""},
       false},
      {"d:/x y/f'.txt",
       false,
       {"/d /e:on /v:off /c del /f /q \"d:/x y/f'.txt\"",
        "/d /e:on /v:off /c del /f /q /a \"d:/x y/f'.txt\""},
       false},
      {"C:\\100%\\%PATH%",
       true,
       {"/d /e:on /v:off /c rd /s /q \"%VALMORO_TARGET%\"",
        "/d /e:on /v:off /c del /f /q /a \"%VALMORO_TARGET%\" && rd /s /q \"%VALMORO_TARGET%\""},
       true},
      {"C:\\d\\!x!",
       true,
       {"/d /e:on /v:off /c rd /s /q \"%VALMORO_TARGET%\"",
        "/d /e:on /v:off /c del /f /q /a \"%VALMORO_TARGET%\" && rd /s /q \"%VALMORO_TARGET%\""},
       true},
      {"50%.txt",
       false,
       {"/d /e:on /v:off /c del /f /q \"%VALMORO_TARGET%\"",
        "/d /e:on /v:off /c del /f /q /a \"%VALMORO_TARGET%\""},
       true},
  };
  for (const InterpreterCase& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<DeleteAttempt> attempts = delete_attempts(c.path, c.is_dir);
    ASSERT_EQ(attempts.size(), c.is_dir ? 2u : 3u);
    for (std::size_t k = 0; k < c.texts.size(); ++k) {
      const ToolCommand& command = attempts[k].cmd;
      EXPECT_EQ(command.program, "cmd");
      EXPECT_EQ(std::get<CommandText>(command.input).text, c.texts[k]);
      using Env = std::vector<std::pair<std::string, std::string>>;
      EXPECT_EQ(command.extra_env, (c.protected_form ? Env{{"VALMORO_TARGET", c.path}} : Env{}));
    }
    // PowerShell takes % and ! literally inside single quotes: no variable there.
    if (!c.is_dir) {
      EXPECT_TRUE(attempts[2].cmd.extra_env.empty());
    }
  }
}

// Every run of cmd, for every kind of target and both forms of the path, starts the same way:
// /d, or cmd would first run the registry's AutoRun commands (the user's own among them),
// elevated; /e:on and /v:off, so that the user's EnableExtensions and DelayedExpansion values
// change nothing in how the text is read.
TEST(DeleteCommandsTest, EveryInterpreterRunSkipsAutoRunAndFixesHowTheTextIsRead) {
  int runs = 0;
  for (const std::string path : {"C:\\x", "C:\\50%", "C:\\!x!"}) {
    for (const bool is_dir : {false, true}) {
      for (const bool is_link : {false, true}) {
        SCOPED_TRACE(path + (is_dir ? " folder" : " file") + (is_link ? " link" : ""));
        for (const DeleteAttempt& s : delete_attempts(path, is_dir, is_link)) {
          if (s.cmd.program != "cmd") continue;
          const std::string& text = std::get<CommandText>(s.cmd.input).text;
          EXPECT_EQ(text.rfind("/d /e:on /v:off /c ", 0), 0u) << text;
          ++runs;
        }
      }
    }
  }
  EXPECT_EQ(runs, 3 * (2 + 2 + 1 + 2));
}

}  // namespace
}  // namespace valmoro
