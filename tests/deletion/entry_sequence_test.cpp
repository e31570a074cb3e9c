// force_delete removes the entry the user confirmed, not whatever comes to stand at its path:
// on a scripted platform whose lookups fall back case-blind, as Wine's and Samba's do, and one
// where a file is made again at the path.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "deletion/delete_commands.h"
#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro::test {
namespace {

// Every delete command removes what its path leads to, as the tools do. After the first one
// took the target, the path leads to a twin: that is another entry, so the target is gone.
TEST(EntrySequence, OnlyTheNamedEntryGoesBesideItsCaseTwins) {
  const struct {
    bool folder;
    const char* folder_path;
    std::vector<std::string> names;
    const char* target;
    std::set<std::size_t> removing;  // the delete commands: three preparations before them
    std::vector<std::string> left;
  } cases[] = {
      {true, "C:\\w", {"Build", "build"}, "C:\\w\\build", {3, 4}, {"Build"}},
      {false,
       "C:\\s",
       {"Readme.txt", "readme.TXT", "README.txt"},
       "C:\\s\\README.txt",
       {3, 4, 5},
       {"Readme.txt", "readme.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ScriptedPlatform script;
    script.folder = c.folder;
    script.case_blind = CaseBlindFolder{c.folder_path, c.names, c.target, c.removing};
    script.own_removal = OwnRemovalResult{true};
    script.gone_after_own_removal = true;
    const DeleteOutcome outcome = force_delete(c.target, script.platform());
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.msg, "删除成功！");
    EXPECT_EQ(script.entry_names(), c.left);
    EXPECT_EQ(script.runs.size(), 4u);
    EXPECT_TRUE(script.removed_itself.empty());
  }
}

// A file made again at the path (a log a service opens at once) is another entry: it stays,
// and no tool gets its path, whether it came after an attempt or between two preparations.
TEST(EntrySequence, AFileMadeAgainAtThePathStays) {
  const struct {
    std::size_t gone_after;  // run index; the file's preparations are runs 0 to 2
    std::size_t runs;
  } cases[] = {{3, 4}, {4, 5}, {0, 1}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gone_after);
    ScriptedPlatform script;
    script.gone_after_run = c.gone_after;
    script.made_again_after_run = c.gone_after;
    script.own_removal = OwnRemovalResult{true};
    script.gone_after_own_removal = true;
    const DeleteOutcome outcome = force_delete("C:\\logs\\service.log", script.platform());
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.msg, "删除成功！");
    EXPECT_EQ(script.runs.size(), c.runs);
    EXPECT_TRUE(script.present);
    EXPECT_TRUE(script.removed_itself.empty());
  }
}

// Made again after the last command, the file is not Valmoro's own removal's either.
TEST(EntrySequence, AFileMadeAgainBeforeTheOwnRemovalStays) {
  ScriptedPlatform script;
  script.made_again_after_run = 5;
  script.own_removal = OwnRemovalResult{true};
  script.gone_after_own_removal = true;
  const DeleteOutcome outcome = force_delete("C:\\logs\\service.log", script.platform());
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(script.runs.size(), 6u);
  EXPECT_TRUE(script.removed_itself.empty());
}

// Typed in a case no entry has, with several entries of that name in other cases: which one
// was meant is unknown, so none is touched and no folder is made for the tools.
TEST(EntrySequence, AnAmbiguousTypedNameTouchesNothing) {
  const struct {
    bool folder;
    std::vector<std::string> names;
    const char* typed;
  } cases[] = {
      {true, {"build", "Build"}, "C:\\w\\BUILD"},
      {false, {"Readme.txt", "README.TXT", "x.txt"}, "C:\\w\\readme.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedPlatform script;
    script.folder = c.folder;
    script.case_blind = CaseBlindFolder{"C:\\w", c.names, c.typed, {0, 1, 2, 3, 4, 5}};
    script.own_removal = OwnRemovalResult{true};
    script.gone_after_own_removal = true;
    const DeleteOutcome outcome = force_delete(c.typed, script.platform());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.msg, std::string("目标名称不唯一（仅大小写不同）:\n") + c.typed);
    EXPECT_TRUE(script.events.empty());
    EXPECT_TRUE(script.removed_itself.empty());
    EXPECT_EQ(script.entry_names(), c.names);
    EXPECT_TRUE(outcome.surviving_target.empty());
  }
}

// Every tool and the own removal get the name as the folder lists it: the one entry that
// matches the typed one ignoring case, or the entry of exactly the typed name beside its
// twins. The own removal finds it by that exact name, as its lookup keeps case.
TEST(EntrySequence, TheToolsAndTheOwnRemovalGetTheListedName) {
  const struct {
    std::vector<std::string> names;
    const char* typed;
    const char* listed;
    std::vector<std::string> left;
  } cases[] = {
      {{"other.txt", "README.txt"}, "C:\\s\\readme.txt", "C:\\s\\README.txt", {"other.txt"}},
      {{"Readme.txt", "README.txt"}, "C:\\s\\README.txt", "C:\\s\\README.txt", {"Readme.txt"}},
      {{"README.txt"}, "C:\\s\\README.txt", "C:\\s\\README.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedPlatform script;
    script.case_blind = CaseBlindFolder{"C:\\s", c.names, c.listed, {}};
    script.own_removal = OwnRemovalResult{true};
    script.gone_after_own_removal = true;
    const DeleteOutcome outcome = force_delete(c.typed, script.platform());
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.msg, "删除成功！");
    const std::vector<DeleteAttempt> attempts = delete_attempts(c.listed, false);
    ASSERT_EQ(script.runs.size(), 3 + attempts.size());
    for (std::size_t i = 0; i < attempts.size(); ++i)
      EXPECT_EQ(script.runs[3 + i], attempts[i].cmd);
    ASSERT_EQ(script.removed_itself.size(), 1u);
    EXPECT_EQ(script.removed_itself[0].first, c.listed);
    EXPECT_EQ(script.entry_names(), c.left);
  }
}

// What survives is named by its listed name and its identity, for the restart deletion and
// the holder lookup.
TEST(EntrySequence, ASurvivingTargetIsNamedAsListed) {
  ScriptedPlatform script;
  script.folder = true;
  script.case_blind = CaseBlindFolder{"C:\\w", {"Build"}, "C:\\w\\Build", {}};
  const DeletionPlatform platform = script.platform();
  const DeleteOutcome outcome = force_delete("C:\\w\\build", platform);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.surviving_target, "C:\\w\\Build");
  ASSERT_TRUE(outcome.surviving_identity);
  EXPECT_EQ(outcome.surviving_identity,
            platform.identity("C:\\w\\Build", LinkHandling::kLinkItself));
  EXPECT_NE(outcome.msg.find("目标: C:\\w\\build\n"), std::string::npos);
}

// A platform that cannot tell entries apart knows the target by its path, as before; so does
// one whose target will not say who it is, until an entry that will stands there instead.
TEST(EntrySequence, WithoutAnIdentityThePathsAbsenceCounts) {
  const struct {
    bool identities;
    std::optional<std::size_t> gone_after;
    std::optional<std::size_t> made_again_after;
    bool ok;
    std::size_t runs;
  } cases[] = {
      {false, 4, std::nullopt, true, 5},
      {false, std::nullopt, std::nullopt, false, 6},
      {true, 4, std::nullopt, true, 5},
      {true, std::nullopt, std::nullopt, false, 6},
      {true, 3, 3, true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.identities << " " << c.gone_after.value_or(99) << " "
                                      << c.made_again_after.value_or(99));
    ScriptedPlatform script;
    script.knows_identities = c.identities;
    script.identity_withheld = true;
    script.gone_after_run = c.gone_after;
    script.made_again_after_run = c.made_again_after;
    const DeleteOutcome outcome = force_delete("C:\\d\\f.txt", script.platform());
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(script.runs.size(), c.runs);
  }
}

}  // namespace
}  // namespace valmoro::test
