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

// Which list a folder comes from, and so the refusal's first line.
enum class Kind { kSystem, kProfile, kKnown };

const char* refusal_of(Kind kind) {
  switch (kind) {
    case Kind::kSystem:
      return "不能强制删除系统文件夹:\n";
    case Kind::kProfile:
      return "不能强制删除用户的配置文件夹:\n";
    case Kind::kKnown:
      return "不能强制删除用户文件夹:\n";
  }
  return "";
}

// A folder no deletion may take, the entry it is, and the other names that lead to it.
struct GuardedFolder {
  const char* path;
  std::uint8_t id;
  const char* other_case;
  const char* short_name;  // an 8.3 name is its own short name, in capitals
  const char* link;        // a junction or symbolic link that leads to it
  Kind kind = Kind::kSystem;
};

const GuardedFolder kFolders[] = {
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
    // The live stores of the system's apps and drivers.
    {"C:\\Program Files\\WindowsApps", 9, "c:\\program files\\WINDOWSAPPS",
     "C:\\PROGRA~1\\WINDOW~1", "D:\\links\\apps"},
    {"C:\\Windows\\SystemApps", 10, "C:\\WINDOWS\\systemapps", "C:\\WINDOWS\\SYSTEM~1",
     "D:\\links\\systemapps"},
    {"C:\\Windows\\System32\\DriverStore", 11, "c:\\windows\\SYSTEM32\\driverstore",
     "C:\\WINDOWS\\SYSTEM32\\DRIVER~1", "D:\\links\\drivers"},
    // Listed profiles: a user's, one on another drive, and the system's own account's.
    {"C:\\Users\\me", 12, "c:\\users\\ME", "C:\\USERS\\ME", "C:\\Documents and Settings\\me",
     Kind::kProfile},
    {"D:\\Profiles\\Ana Lima", 13, "d:\\PROFILES\\ana lima", "D:\\PROFIL~1\\ANALIM~1",
     "C:\\links\\ana", Kind::kProfile},
    {"C:\\Windows\\System32\\config\\systemprofile", 14,
     "C:\\WINDOWS\\system32\\CONFIG\\SystemProfile", "C:\\WINDOWS\\SYSTEM32\\CONFIG\\SYSTEM~1",
     "D:\\links\\systemprofile", Kind::kProfile},
    // The user's known folders, Documents and Pictures moved to another drive.
    {"C:\\Users\\me\\Desktop", 15, "C:\\USERS\\me\\desktop", "C:\\USERS\\ME\\DESKTOP",
     "D:\\links\\desktop", Kind::kKnown},
    {"D:\\Data\\Documents", 16, "d:\\data\\DOCUMENTS", "D:\\DATA\\DOCUME~1", "C:\\links\\documents",
     Kind::kKnown},
    {"C:\\Users\\me\\Downloads", 17, "c:\\Users\\Me\\downloads", "C:\\USERS\\ME\\DOWNLO~1",
     "D:\\links\\downloads", Kind::kKnown},
    {"D:\\Data\\图片", 18, "d:\\DATA\\图片", "D:\\DATA\\F4B1~1", "C:\\links\\pictures",
     Kind::kKnown},
    {"C:\\Users\\me\\Music", 19, "C:\\users\\me\\MUSIC", "C:\\USERS\\ME\\MUSIC", "D:\\links\\music",
     Kind::kKnown},
    {"C:\\Users\\me\\Videos", 20, "c:\\USERS\\ME\\VIDEOS", "C:\\USERS\\ME\\VIDEOS",
     "D:\\links\\videos", Kind::kKnown},
    {"C:\\Users\\me\\AppData\\Roaming", 21, "c:\\users\\me\\appdata\\roaming",
     "C:\\USERS\\ME\\APPDATA\\ROAMING", "C:\\Users\\me\\Application Data", Kind::kKnown},
    {"C:\\Users\\me\\AppData\\Local", 22, "C:\\Users\\me\\APPDATA\\LOCAL",
     "C:\\USERS\\ME\\APPDATA\\LOCAL", "C:\\Users\\me\\Local Settings", Kind::kKnown},
    {"C:\\Users\\me\\OneDrive", 23, "c:\\users\\me\\onedrive", "C:\\USERS\\ME\\ONEDRI~1",
     "D:\\links\\onedrive", Kind::kKnown},
};

// Entries that lie inside the guarded folders, or beside them: folders and files alike.
struct OtherEntry {
  const char* path;
  std::uint8_t id;
  bool is_folder = true;
};

const OtherEntry kOtherEntries[] = {
    {"C:\\Windows\\System32\\drivers", 30},
    {"C:\\Windows\\System32\\kernel32.dll", 31, false},  // a file inside System32
    {"C:\\Windows\\SoftwareDistribution\\Download", 32},
    {"C:\\Program Files\\App", 33},
    {"C:\\Users\\old", 34},  // a profile no longer listed, after its account went
    {"C:\\Windows2", 35},
    {"C:\\ProgramData\\..\\Temp", 36},
    {"C:\\Program Files\\WindowsApps\\Microsoft.WindowsNotepad_11.0_x64__8wekyb3d8bbwe", 70},
    {"C:\\Program Files\\WindowsApps\\Microsoft.WindowsNotepad_11.0_x64__8wekyb3d8bbwe\\"
     "AppxManifest.xml",
     71, false},
    {"D:\\WindowsApps", 72},  // left on another drive after Windows moved away from it
    {"C:\\Windows\\SystemApps\\Microsoft.Windows.Search_cw5n1h2txyewy", 73},
    {"C:\\Windows\\SystemApps\\Microsoft.Windows.Search_cw5n1h2txyewy\\SearchApp.exe", 74, false},
    {"C:\\Windows\\System32\\DriverStore\\FileRepository", 75},
    {"C:\\Windows\\System32\\DriverStore\\FileRepository\\usb.inf_amd64\\usb.sys", 76, false},
    {"C:\\Users\\me\\source", 77},
    {"C:\\Users\\me\\NTUSER.DAT.LOG1", 78, false},
    {"D:\\Profiles\\Ana Lima\\Saved Games", 79},
    {"D:\\Profiles\\Ana Lima\\ntuser.ini", 80, false},
    {"C:\\Windows\\System32\\config\\systemprofile\\AppData", 81},
    {"C:\\Windows\\System32\\config\\systemprofile\\x.log", 82, false},
    {"C:\\Users\\me\\Desktop\\旧项目", 83},
    {"C:\\Users\\me\\Desktop\\报告.docx", 84, false},
    {"D:\\Data\\Documents\\合同", 85},
    {"D:\\Data\\Documents\\合同.txt", 86, false},
    {"C:\\Users\\me\\Downloads\\setup", 87},
    {"C:\\Users\\me\\Downloads\\setup.exe", 88, false},
    {"D:\\Data\\图片\\2026", 89},
    {"D:\\Data\\图片\\a.jpg", 90, false},
    {"C:\\Users\\me\\Music\\专辑", 91},
    {"C:\\Users\\me\\Music\\a.mp3", 92, false},
    {"C:\\Users\\me\\Videos\\Captures", 93},
    {"C:\\Users\\me\\Videos\\a.mp4", 94, false},
    {"C:\\Users\\me\\AppData\\Roaming\\npm-cache", 95},
    {"C:\\Users\\me\\AppData\\Roaming\\x.ini", 96, false},
    {"C:\\Users\\me\\AppData\\Local\\Temp", 97},
    {"C:\\Users\\me\\AppData\\Local\\IconCache.db", 98, false},
    {"C:\\Users\\me\\OneDrive\\照片", 99},
    {"C:\\Users\\me\\OneDrive\\a.xlsx", 100, false},
    {"C:\\Users\\me\\AppData\\LocalLow", 101},  // beside Local, no known folder of its own
    {"D:\\Data\\Documents2", 102},
};

ScriptedPlatform windows_system() {
  ScriptedPlatform script;
  script.folder = true;
  script.system_folders.emplace();
  script.profile_folders.emplace();
  script.known_user_folders.emplace();
  for (const GuardedFolder& folder : kFolders) {
    std::vector<std::string>& list = folder.kind == Kind::kSystem    ? *script.system_folders
                                     : folder.kind == Kind::kProfile ? *script.profile_folders
                                                                     : *script.known_user_folders;
    list.push_back(folder.path);
    script.identities[folder.path] = entry(folder.id);
  }
  for (const OtherEntry& other : kOtherEntries) script.identities[other.path] = entry(other.id);
  // Folders above guarded ones, which no list names.
  script.identities["D:\\Profiles"] = entry(110);
  script.identities["D:\\Data"] = entry(111);
  script.identities["C:\\Users\\me\\AppData"] = entry(112);
  script.identities["C:\\Windows\\System32\\config"] = entry(113);
  return script;
}

// `shown` is the path as the confirmation showed it: . and .. resolved.
void expect_refused(ScriptedPlatform& script, const std::string& typed, const std::string& shown,
                    Kind kind = Kind::kSystem) {
  SCOPED_TRACE(typed);
  const DeleteOutcome outcome = force_delete(typed, script.platform());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, refusal_of(kind) + shown);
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

TEST(SystemFoldersSequenceTest, EveryNameOfAGuardedFolderIsRefusedAndRunsNothing) {
  for (const GuardedFolder& folder : kFolders) {
    const std::string path = folder.path;
    for (const std::string& typed :
         {path, std::string(folder.other_case), path + "\\", path + "\\\\", "\\\\?\\" + path,
          std::string(folder.short_name), std::string(folder.link)}) {
      ScriptedPlatform script = windows_system();
      script.identities.emplace(typed, entry(folder.id));
      expect_refused(script, typed, typed, folder.kind);
      // The target is asked first, links followed, so that a link to a folder counts.
      ASSERT_FALSE(script.identity_asked.empty());
      EXPECT_EQ(script.identity_asked.front(), std::make_pair(typed, LinkHandling::kFollowLinks));
    }
  }
}

TEST(SystemFoldersSequenceTest, WhatLiesInsideOrBesideStaysATarget) {
  for (const OtherEntry& other : kOtherEntries) {
    ScriptedPlatform script = windows_system();
    script.folder = other.is_folder;
    expect_deleted(script, other.path);
  }
}

// A folder above a profile or a known folder is refused with that folder's text; one that is a
// profile and holds known folders too is the profile.
TEST(SystemFoldersSequenceTest, AFolderThatHoldsAUsersFolderIsRefusedAsThatFolder) {
  const struct {
    const char* typed;
    std::uint8_t id;
    Kind kind;
  } holders[] = {
      {"D:\\Profiles", 110, Kind::kProfile},
      {"d:\\profiles\\", 110, Kind::kProfile},
      {"C:\\Windows\\System32\\config", 113, Kind::kProfile},
      {"C:\\Users\\me", 12, Kind::kProfile},
      {"D:\\Data", 111, Kind::kKnown},
      {"C:\\Users\\me\\AppData", 112, Kind::kKnown},
      {"\\\\?\\C:\\Users\\me\\AppData\\", 112, Kind::kKnown},
  };
  for (const auto& holder : holders) {
    ScriptedPlatform script = windows_system();
    script.identities.emplace(holder.typed, entry(holder.id));
    expect_refused(script, holder.typed, holder.typed, holder.kind);
  }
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
