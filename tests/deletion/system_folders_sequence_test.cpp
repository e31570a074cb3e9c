// The guard rail for the system's own folders on a scripted platform, which says which entry
// each path leads to as the file system would: the comparison itself is the real one.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ScriptedPlatform;

FileIdentity entry(std::uint8_t n) {
  FileIdentity identity;
  identity.volume = 0x5EED;
  identity.file[0] = n;
  return identity;
}

// A folder of the system's, the entry it is, and the other names that lead to it.
struct SystemFolder {
  const char* path;
  std::uint8_t id;
  const char* other_case;
  const char* short_name;  // an 8.3 name is its own short name, in capitals
  const char* link;        // a junction or symbolic link that leads to it
};

const SystemFolder kFolders[] = {
    {"C:\\Windows", 1, "c:\\WINDOWS", "C:\\WINDOWS", "D:\\links\\windows"},
    {"C:\\Windows\\System32", 2, "C:\\windows\\system32", "C:\\WINDOWS\\SYSTEM32",
     "D:\\links\\system32"},
    {"C:\\Windows\\SysWOW64", 3, "c:\\WINDOWS\\syswow64", "C:\\WINDOWS\\SYSWOW64",
     "D:\\links\\syswow64"},
    {"C:\\Windows\\WinSxS", 4, "c:\\WINDOWS\\WINSXS", "C:\\WINDOWS\\WINSXS", "D:\\links\\winsxs"},
    {"C:\\Program Files", 5, "C:\\PROGRAM FILES", "C:\\PROGRA~1", "D:\\links\\programs"},
    {"C:\\Program Files (x86)", 6, "c:\\program files (X86)", "C:\\PROGRA~2",
     "D:\\links\\programs32"},
    {"C:\\ProgramData", 7, "C:\\programdata", "C:\\PROGRA~3",
     "C:\\Documents and Settings\\All Users"},
    {"C:\\Users", 8, "C:\\USERS", "C:\\USERS", "C:\\Documents and Settings"},
};

// Entries that lie inside the system's folders, or beside them.
const std::pair<const char*, std::uint8_t> kOtherEntries[] = {
    {"C:\\Windows\\System32\\drivers", 30},
    {"C:\\Windows\\System32\\kernel32.dll", 31},  // a file inside System32
    {"C:\\Windows\\SoftwareDistribution\\Download", 32},
    {"C:\\Program Files\\App", 33},
    {"C:\\Users\\me", 34},
    {"C:\\Windows2", 35},
    {"C:\\ProgramData\\..\\Temp", 36},
};

ScriptedPlatform windows_system() {
  ScriptedPlatform script;
  script.folder = true;
  script.system_folders.emplace();
  for (const SystemFolder& folder : kFolders) {
    script.system_folders->push_back(folder.path);
    script.identities[folder.path] = entry(folder.id);
  }
  for (const auto& [path, id] : kOtherEntries) script.identities[path] = entry(id);
  return script;
}

// `shown` is the path as the confirmation showed it: . and .. resolved.
void expect_refused(ScriptedPlatform& script, const std::string& typed, const std::string& shown) {
  SCOPED_TRACE(typed);
  const DeleteOutcome outcome = force_delete(typed, script.platform());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, "不能强制删除系统文件夹:\n" + shown);
  // Before the tools' folder: nothing made, walked or run, nothing left to ask about.
  EXPECT_EQ(script.events, std::vector<std::string>{});
  EXPECT_TRUE(outcome.surviving_target.empty());
}

void expect_refused(ScriptedPlatform& script, const std::string& typed) {
  expect_refused(script, typed, typed);
}

void expect_deleted(ScriptedPlatform& script, const std::string& typed) {
  SCOPED_TRACE(typed);
  script.present = true;
  script.gone_after_run = 3;  // at the first delete command
  const DeleteOutcome outcome = force_delete(typed, script.platform());
  EXPECT_TRUE(outcome.ok) << outcome.msg;
  EXPECT_FALSE(script.runs.empty());
  script.runs.clear();
  script.events.clear();
}

TEST(SystemFoldersSequenceTest, EveryNameOfASystemFolderIsRefusedAndRunsNothing) {
  for (const SystemFolder& folder : kFolders) {
    const std::string path = folder.path;
    for (const std::string& typed :
         {path, std::string(folder.other_case), path + "\\", path + "\\\\", "\\\\?\\" + path,
          std::string(folder.short_name), std::string(folder.link)}) {
      ScriptedPlatform script = windows_system();
      script.identities.emplace(typed, entry(folder.id));
      expect_refused(script, typed);
      // The target is asked first, links followed, so that a link to a folder counts.
      ASSERT_FALSE(script.identity_asked.empty());
      EXPECT_EQ(script.identity_asked.front(), std::make_pair(typed, LinkHandling::kFollowLinks));
    }
  }
}

TEST(SystemFoldersSequenceTest, WhatLiesInsideOrBesideStaysATarget) {
  for (const auto& [path, id] : kOtherEntries) {
    ScriptedPlatform script = windows_system();
    script.folder = !std::string(path).ends_with(".dll");
    expect_deleted(script, path);
  }
}

TEST(SystemFoldersSequenceTest, AFolderThatHoldsOneIsRefused) {
  ScriptedPlatform script;
  script.folder = true;
  script.system_folders = {"D:\\OS\\Windows\\System32"};
  script.identities = {{"D:\\OS\\Windows\\System32", entry(20)},
                       {"D:\\OS\\Windows", entry(21)},
                       {"D:\\OS", entry(22)},
                       {"d:\\os\\", entry(22)},
                       {"E:\\jump", entry(22)},  // a junction to D:\OS
                       {"D:\\OS\\Windows\\System32\\drivers", entry(23)},
                       {"D:\\OSX", entry(24)},
                       {"D:\\OS\\Boot", entry(25)}};
  for (const char* typed : {"D:\\OS", "d:\\os\\", "E:\\jump", "D:\\OS\\Windows"}) {
    expect_refused(script, typed);
    script.events.clear();
  }
  for (const char* typed : {"D:\\OS\\Windows\\System32\\drivers", "D:\\OSX", "D:\\OS\\Boot"})
    expect_deleted(script, typed);
}

// Where a side cannot be opened, the texts are compared: case-blind, . and .. resolved, the
// \\?\ form read as the plain one.
TEST(SystemFoldersSequenceTest, WhereAFolderWillNotSayItsTextDecides) {
  ScriptedPlatform script = windows_system();
  script.identities.erase("C:\\Windows\\WinSxS");
  const struct {
    const char* typed;
    const char* shown;
  } spellings[] = {
      {"c:\\windows\\winsxs\\", "c:\\windows\\winsxs\\"},
      {"\\\\?\\C:\\WINDOWS\\WinSxS", "\\\\?\\C:\\WINDOWS\\WinSxS"},
      {"C:\\Windows\\Temp\\..\\WinSxS", "C:\\Windows\\WinSxS"},
  };
  for (const auto& spelling : spellings) {
    script.identities.emplace(spelling.typed, entry(40));
    expect_refused(script, spelling.typed, spelling.shown);
  }
  script.identities.emplace("C:\\Windows\\WinSxS\\Backup", entry(41));
  expect_deleted(script, "C:\\Windows\\WinSxS\\Backup");

  // A target that will not say (a link that leads nowhere now, a folder that refuses to open).
  for (const auto& [typed, shown] :
       {std::pair<const char*, const char*>{"C:\\USERS", "C:\\USERS"},
        {"c:/windows/./", "c:\\windows"},
        {"\\\\?\\C:\\Program Files (X86)", "\\\\?\\C:\\Program Files (X86)"}}) {
    ScriptedPlatform unopened = windows_system();
    expect_refused(unopened, typed, shown);
  }
  ScriptedPlatform unopened = windows_system();
  expect_deleted(unopened, "C:\\Users\\someone");
}

// Where both sides say which entry they are, that alone counts: a folder of the same text in
// other case that is another entry (a case-sensitive folder, the workbench) stays a target.
TEST(SystemFoldersSequenceTest, WhereBothSayTheirIdentityDecides) {
  ScriptedPlatform script = windows_system();
  script.identities.emplace("C:\\WINDOWS", entry(50));
  expect_deleted(script, "C:\\WINDOWS");

  ScriptedPlatform posix;
  posix.syntax = PathSyntax::kPosix;
  posix.folder = true;
  posix.system_folders = {"/", "/usr", "/etc", "/bin", "/lib", "/home"};
  posix.identities = {{"/usr", entry(60)},  {"/etc", entry(61)},    {"/bin", entry(62)},
                      {"/lib", entry(63)},  {"/home", entry(64)},   {"/USR", entry(65)},
                      {"/usr/", entry(60)}, {"/opt/usr", entry(60)}};
  for (const char* typed : {"/usr/", "/opt/usr", "/home"}) {
    expect_refused(posix, typed);
    posix.events.clear();
  }
  expect_deleted(posix, "/USR");
}

}  // namespace
}  // namespace valmoro
