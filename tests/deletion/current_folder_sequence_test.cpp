// Valmoro's own current folder, as force_delete moves it: out of the target before anything
// else changes, once, to the nearest folder above it that is there, else to the system folder;
// anywhere else it stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ScriptedPlatform;

using Events = std::vector<std::string>;

// What happened before the tools' folder was made, which comes before the first tool.
Events before_make(const Events& events) {
  const auto make = std::find(events.begin(), events.end(), "make");
  EXPECT_NE(make, events.end());
  return Events(events.begin(), make);
}

TEST(CurrentFolderSequence, LeavesTheTargetForTheNearestFolderAboveBeforeTheFirstStep) {
  const struct {
    const char* what;
    const char* current;
    const char* typed;
    std::set<std::string> gone_above;
    std::set<std::string> refused;
    Events moves;
    const char* after;
  } cases[] = {
      {"at the target", "C:\\d\\项目", "C:\\d\\项目", {}, {}, {"cd C:\\d"}, "C:\\d"},
      {"below it", "C:\\d\\项目\\src\\deep", "C:\\d\\项目", {}, {}, {"cd C:\\d"}, "C:\\d"},
      {"in another case, with a separator after it",
       "c:\\D\\项目\\",
       "C:\\d\\项目\\",
       {},
       {},
       {"cd C:\\d"},
       "C:\\d"},
      {"in the \\\\?\\ form",
       "\\\\?\\C:\\d\\项目\\src",
       "C:/d/项目",
       {},
       {},
       {"cd C:\\d"},
       "C:\\d"},
      {"a target that needs the \\\\?\\ form",
       "\\\\?\\C:\\d\\a.\\x",
       "C:\\d\\a.",
       {},
       {},
       {"cd \\\\?\\C:\\d"},
       "\\\\?\\C:\\d"},
      {"its parent gone meanwhile",
       "C:\\d\\e\\项目",
       "C:\\d\\e\\项目",
       {"C:\\d\\e"},
       {},
       {"cd C:\\d"},
       "C:\\d"},
      {"its parent refusing",
       "C:\\d\\e\\项目",
       "C:\\d\\e\\项目",
       {},
       {"C:\\d\\e"},
       {"cd C:\\d\\e refused", "cd C:\\d"},
       "C:\\d"},
      {"nothing above it left",
       "C:\\d\\项目",
       "C:\\d\\项目",
       {"C:\\d", "C:\\"},
       {},
       {"cd C:\\Windows\\System32"},
       "C:\\Windows\\System32"},
      {"a sibling that starts the same", "C:\\d\\项目2", "C:\\d\\项目", {}, {}, {}, "C:\\d\\项目2"},
      {"the folder above", "C:\\d", "C:\\d\\项目", {}, {}, {}, "C:\\d"},
      {"another drive", "D:\\d\\项目", "C:\\d\\项目", {}, {}, {}, "D:\\d\\项目"},
      {"unknown", "", "C:\\d\\项目", {}, {}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform script;
    script.folder = true;
    script.current_folder = c.current;
    script.gone_above = c.gone_above;
    script.refused_folders = c.refused;
    force_delete(c.typed, script.platform());
    EXPECT_EQ(before_make(script.events), c.moves);
    EXPECT_EQ(std::count_if(script.events.begin(), script.events.end(),
                            [](const std::string& e) { return e.rfind("cd ", 0) == 0; }),
              static_cast<long>(c.moves.size()));
    EXPECT_EQ(script.current_folder, c.after);
    EXPECT_EQ(script.runs.size(), 5u);  // the deletion itself goes on as before
  }
}

TEST(CurrentFolderSequence, OnPosixTheLastResortIsTheRoot) {
  const struct {
    std::set<std::string> gone_above;
    Events moves;
  } cases[] = {
      {{}, {"cd /home/me"}},
      {{"/home/me", "/home", "/"}, {"cd /"}},
  };
  for (const auto& c : cases) {
    ScriptedPlatform script;
    script.syntax = PathSyntax::kPosix;
    script.folder = true;
    script.current_folder = "/home/me/proj/src";
    // Moved in whole: GCC 12 warns wrongly (-Wrestrict) about assigning a one-byte literal here.
    script.last_resort_folder = std::string("/");
    script.gone_above = c.gone_above;
    force_delete("/home/me/proj", script.platform());
    EXPECT_EQ(before_make(script.events), c.moves);
  }
}

// Where no tool would run (nothing there, a path the guard rails refuse, the system's own
// folders among them), the current folder is not moved either; a platform that throws leaves it,
// and the deletion goes on.
TEST(CurrentFolderSequence, StaysWhereNothingRunsOrThePlatformThrows) {
  ScriptedPlatform missing;
  missing.present = false;
  missing.current_folder = "C:\\d\\项目";
  force_delete("C:\\d\\项目", missing.platform());
  EXPECT_EQ(missing.events, Events{});

  ScriptedPlatform root;
  root.folder = true;
  root.current_folder = "C:\\d";
  force_delete("C:\\", root.platform());
  EXPECT_EQ(root.events, Events{});

  ScriptedPlatform system;
  system.folder = true;
  system.system_folders = std::vector<std::string>{"C:\\Windows\\System32"};
  system.current_folder = "C:\\Windows\\System32";
  force_delete("C:\\Windows", system.platform());
  EXPECT_EQ(system.events, Events{});
  EXPECT_EQ(system.current_folder, "C:\\Windows\\System32");

  for (const char* throwing : {"current_folder", "set_current_folder", "is_dir"}) {
    SCOPED_TRACE(throwing);
    ScriptedPlatform script;
    script.folder = true;
    script.current_folder = "C:\\d\\项目";
    DeletionPlatform platform = script.platform();
    const std::string which = throwing;
    if (which == "current_folder") {
      platform.current_folder = []() -> std::string { throw std::runtime_error("no"); };
    } else if (which == "set_current_folder") {
      platform.set_current_folder = [](const std::string&) -> bool {
        throw std::runtime_error("no");
      };
    } else {
      const auto is_dir = platform.is_dir;
      platform.is_dir = [is_dir](const std::string& path) {
        if (path == "C:\\d") throw std::runtime_error("no");
        return is_dir(path);
      };
    }
    force_delete("C:\\d\\项目", platform);
    EXPECT_EQ(script.runs.size(), 5u);
    EXPECT_EQ(script.current_folder, which == "is_dir" ? "C:\\" : "C:\\d\\项目");
  }
}

}  // namespace
}  // namespace valmoro
