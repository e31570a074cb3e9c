// Names of files with other names (hard links) in force_delete, on a scripted platform: they go
// before any tool is asked, and where one stays no tool runs at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "failure_text.h"
#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro::test {
namespace {

using Events = std::vector<std::string>;

const std::string kRemoved = "remove C:\\Windows\\Temp\\valmoro-scripted";
const std::string kKeptLine = "[valmoro] 此文件在别处还有名称（硬链接），为保护它未作更改: ";

struct Case {
  const char* what;
  bool folder;
  std::string walk_kept;                 // what the walk of a folder leaves
  std::optional<OtherNames> file_names;  // what a file target's names answer
  bool gone_with_name;
  std::optional<OwnRemovalResult> own;  // Valmoro's own removal, where the platform has one
  bool gone_after_own_removal;
  bool ok;
  Events events;
  std::string entries;  // the failure's entries, where it fails
};

TEST(OtherNamesSequence, AStayingNameAsksNoToolAndIsNamedByALineOfItsOwn) {
  const std::string tree = "C:\\d\\tree";
  const std::string file = "C:\\d\\f.txt";
  const OwnRemovalResult stayed{false, "拒绝访问。", tree + "\\pkg\\index.js"};
  const Case cases[] = {
      {"a folder whose walk removed every such name: the tools run as before",
       true,
       "",
       std::nullopt,
       false,
       std::nullopt,
       false,
       false,
       {"make", "walk", "run attrib", "run takeown", "run icacls", "run cmd", "run cmd", kRemoved},
       ""},
      {"a folder holding one that stayed: only Valmoro's own removal, which fails",
       true,
       tree + "\\pkg\\index.js",
       std::nullopt,
       false,
       stayed,
       false,
       false,
       {"make", "walk", "own removal", kRemoved},
       kKeptLine + tree + "\\pkg\\index.js\n[valmoro] 拒绝访问: " + tree + "\\pkg\\index.js"},
      {"a folder holding one that stayed, on a platform without an own removal",
       true,
       tree + "\\a",
       std::nullopt,
       false,
       std::nullopt,
       false,
       false,
       {"make", "walk", kRemoved},
       kKeptLine + tree + "\\a"},
      {"a folder holding one that stayed, which the own removal then took with the rest",
       true,
       tree + "\\a",
       std::nullopt,
       false,
       OwnRemovalResult{true},
       true,
       true,
       {"make", "walk", "own removal", kRemoved},
       ""},
      {"a file target whose name went: nothing left, no tool",
       false,
       "",
       OtherNames::kNameRemoved,
       true,
       std::nullopt,
       false,
       true,
       {"make", "names " + file, kRemoved},
       ""},
      {"a file target whose name stayed: no tool",
       false,
       "",
       OtherNames::kNameKept,
       false,
       std::nullopt,
       false,
       false,
       {"make", "names " + file, kRemoved},
       kKeptLine + file},
      {"a file target with one name: the tools as before",
       false,
       "",
       OtherNames::kNone,
       false,
       std::nullopt,
       true,
       false,
       {"make", "names " + file, "run attrib", "run takeown", "run icacls", "run cmd", "run cmd",
        "run powershell", kRemoved},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlatform script;
    script.folder = c.folder;
    script.walk_kept_name = c.walk_kept;
    script.walk_complete = c.walk_kept.empty();
    script.file_names = c.file_names;
    script.gone_with_name = c.gone_with_name;
    script.own_removal = c.own;
    script.gone_after_own_removal = c.gone_after_own_removal;
    DeletionPlatform platform = script.platform();
    std::vector<std::pair<std::string, bool>> asked;
    platform.find_holders = [&](const std::string& target, bool is_dir) {
      asked.emplace_back(target, is_dir);
      return std::vector<Holder>{{"node.exe", 42}};
    };
    const std::string path = c.folder ? tree : file;
    const DeleteOutcome outcome = force_delete(path, platform);
    EXPECT_EQ(script.events, c.events);
    EXPECT_EQ(outcome.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(outcome.msg, "删除成功！");
      EXPECT_TRUE(asked.empty());
    } else if (!c.entries.empty()) {
      // Who holds it follows, as after every failure: a file in use is the likely reason.
      EXPECT_EQ(outcome.msg.substr(0, failure(path, c.entries).size()), failure(path, c.entries));
      EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{path, c.folder}}));
      EXPECT_NE(outcome.msg.find("node.exe"), std::string::npos);
    }
  }
}

// A link target has no names of its own to count: it goes as a link, as before.
TEST(OtherNamesSequence, ALinkTargetIsNotAsked) {
  for (const bool folder : {false, true}) {
    ScriptedPlatform script;
    script.folder = folder;
    script.file_names = OtherNames::kNameKept;
    DeletionPlatform platform = script.platform();
    platform.is_link = [](const std::string&) { return true; };
    force_delete("C:\\d\\link", platform);
    EXPECT_EQ(script.events.size(), 1 + script.runs.size() + 1);
    EXPECT_FALSE(script.runs.empty());
  }
}

}  // namespace
}  // namespace valmoro::test
