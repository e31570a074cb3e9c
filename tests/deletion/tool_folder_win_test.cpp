// The folder the tools start in, under Wine: made in the Windows folder's Temp with a DACL of
// Administrators and SYSTEM alone, given to every tool of a deletion, gone afterwards.
#include "tools/tool_folder.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/wide_text_win.h"
#include "confined_folder_win.h"
#include "tools/tool_folder_win.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ConfinedFolder;

std::string windows_temp() {
  wchar_t folder[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
  return from_wide(std::wstring(folder, n)) + "\\Temp";
}

bool same_path(const std::string& a, const std::string& b) {
  return CompareStringOrdinal(to_wide(a).c_str(), -1, to_wide(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool is_folder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's DACL as SDDL, with its protection flag; empty when it cannot be read.
std::string dacl_of(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(to_wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return {};
  wchar_t* text = nullptr;
  std::string sddl;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    sddl = from_wide(text);
    LocalFree(text);
  }
  LocalFree(descriptor);
  return sddl;
}

bool under_wine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// What the descriptor means to the system's own reading of it: a protected DACL of exactly
// two entries, full control for SYSTEM and for Administrators, each passed on to files and
// folders inside, and no owner or group of its own (the creator's token gives those).
TEST(ToolFolderWin, TheDaclGrantsAdministratorsAndSystemAloneAndInheritsNothing) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(kToolFolderDacl, SDDL_REVISION_1,
                                                                   &descriptor, nullptr));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0);
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_NE(dacl, nullptr);
  ASSERT_EQ(dacl->AceCount, 2);
  const WELL_KNOWN_SID_TYPE expected[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid};
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    SCOPED_TRACE(i);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(allowed->Mask, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS));
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    ASSERT_TRUE(CreateWellKnownSid(expected[i], nullptr, sid, &size));
    EXPECT_TRUE(EqualSid(const_cast<DWORD*>(&allowed->SidStart), sid));
  }
  PSID owner = nullptr;
  PSID group = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorOwner(descriptor, &owner, &defaulted));
  ASSERT_TRUE(GetSecurityDescriptorGroup(descriptor, &group, &defaulted));
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(group, nullptr);
  LocalFree(descriptor);
}

TEST(ToolFolderWin, AFreshFolderInTheWindowsTemp) {
  const ToolFolder first = make_tool_folder();
  const ToolFolder second = make_tool_folder();
  ASSERT_FALSE(first.path.empty()) << first.error;
  ASSERT_FALSE(second.path.empty()) << second.error;
  EXPECT_NE(first.path, second.path);
  for (const ToolFolder* made : {&first, &second}) {
    const std::filesystem::path path(to_wide(made->path));
    EXPECT_TRUE(same_path(from_wide(path.parent_path().wstring()), windows_temp())) << made->path;
    EXPECT_EQ(from_wide(path.filename().wstring()).rfind("valmoro-", 0), 0u) << made->path;
    EXPECT_TRUE(std::filesystem::is_empty(path));
    remove_tool_folder(made->path);
    EXPECT_FALSE(is_folder(made->path));
  }
}

// Those the folder's DACL grants anything, as SIDs in text, but SYSTEM and its owner; the
// owner first, and "unreadable" alone where the descriptor cannot be read.
std::vector<std::string> granted_beyond_system_and_owner(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  if (GetNamedSecurityInfoW(to_wide(path).c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return {"unreadable"};
  BYTE system[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof system;
  CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size);
  std::vector<std::string> others;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    if (static_cast<const ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
    if (EqualSid(sid, system) || (owner != nullptr && EqualSid(sid, owner))) continue;
    wchar_t* text = nullptr;
    others.push_back(ConvertSidToStringSidW(sid, &text) ? from_wide(text) : "?");
    LocalFree(text);
  }
  LocalFree(descriptor);
  return others;
}

// Wine 8 keeps no security descriptor on a file or folder: it turns the DACL given into Unix
// mode bits and reads back one made from them, SYSTEM and the owner (the Unix user) for the
// user's bits and Everyone for the others'. So there the DACL shows in the mode: the folder
// made with it grants no one else, while one made without it, as a make_tool_folder that
// dropped it would, grants Everyone what the umask leaves the others.
TEST(ToolFolderWin, TheFolderHasTheDaclItWasMadeWith) {
  const ToolFolder made = make_tool_folder();
  ASSERT_FALSE(made.path.empty()) << made.error;
  if (!under_wine()) {
    const std::string dacl = dacl_of(made.path);
    remove_tool_folder(made.path);
    EXPECT_EQ(dacl, from_wide(kToolFolderDacl));
    return;
  }
  const std::string plain = made.path + "-plain";
  ASSERT_TRUE(CreateDirectoryW(to_wide(plain).c_str(), nullptr));
  const std::vector<std::string> tool_folder_grants = granted_beyond_system_and_owner(made.path);
  const std::vector<std::string> plain_grants = granted_beyond_system_and_owner(plain);
  remove_tool_folder(made.path);
  RemoveDirectoryW(to_wide(plain).c_str());
  EXPECT_EQ(tool_folder_grants, std::vector<std::string>{});
  EXPECT_FALSE(plain_grants.empty())
      << "a folder made without a descriptor grants no one else either: the runner's umask "
         "takes the others' bits, so a dropped descriptor would not show (run with umask 022)";
}

// Only an empty folder goes: what a tool put into it is not the deletion's to remove.
TEST(ToolFolderWin, AFolderThatAToolPutSomethingIntoStays) {
  const ToolFolder made = make_tool_folder();
  ASSERT_FALSE(made.path.empty()) << made.error;
  ASSERT_TRUE(test::write_file(made.path + "\\left.txt", "x"));
  remove_tool_folder(made.path);
  EXPECT_EQ(test::read_file(made.path + "\\left.txt"), "x");
  DeleteFileW(to_wide(made.path + "\\left.txt").c_str());
  RemoveDirectoryW(to_wide(made.path).c_str());
}

// What the runner was given for one tool, and what that folder looked like as the tool
// started.
struct Given {
  std::string program;
  std::string folder;
  bool empty;
};

// The fakes report the folder they really started in; the runner was given the same one, which
// existed and was empty as each tool started, and is gone afterwards.
TEST(ToolFolderWin, EveryToolOfADeletionStartsThereAndItGoesAfterwards) {
  ConfinedFolder folder("tool-folder");
  for (const char* tool : {"takeown", "icacls"}) ConfinedFolder::install_fake(folder.bin(), tool);
  folder.enter();  // this process's own current folder, which the tools must not get
  const std::string tree = folder.path() + "\\tree";
  std::filesystem::create_directories(to_wide(tree + "\\sub"));
  ASSERT_TRUE(test::write_file(tree + "\\sub\\f.txt", "x"));
  std::vector<Given> given;
  DeletionPlatform platform = folder.platform();
  platform.run_tool = [&given, run = platform.run_tool](const ToolCommand& command,
                                                        const std::string& in,
                                                        const OutputChunk& on_output) {
    given.push_back(
        {command.program, in, std::filesystem::is_empty(std::filesystem::path(to_wide(in)))});
    return run(command, in, on_output);
  };

  const DeleteOutcome outcome = force_delete(tree, platform);

  EXPECT_TRUE(outcome.ok) << outcome.msg;
  ASSERT_EQ(given.size(), 4u);  // attrib, takeown, icacls, the first delete command
  const std::string start_in = given.front().folder;
  EXPECT_TRUE(same_path(from_wide(std::filesystem::path(to_wide(start_in)).parent_path().wstring()),
                        windows_temp()))
      << start_in;
  for (const Given& g : given) {
    SCOPED_TRACE(g.program);
    EXPECT_EQ(g.folder, start_in);
    EXPECT_TRUE(g.empty);
  }
  // takeown and icacls are the fakes, which write down where they were started.
  EXPECT_EQ(ConfinedFolder::current_folders_in(folder.bin()), start_in + "\n" + start_in + "\n");
  EXPECT_FALSE(is_folder(start_in));
}

}  // namespace
}  // namespace valmoro
