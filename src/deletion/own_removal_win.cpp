#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/privilege_win.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "deletion/own_removal.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"

namespace valmoro {
namespace {

using Handle = Win32Handle;

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022);
// What keeps an entry from being removed, and what clearing it means on Windows.
constexpr DWORD kRefusing = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN;
// FileDispositionInfoEx, which MinGW's header hides behind a version no _WIN32_WINNT reaches.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

using NtCreateFileFn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                        PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using NtStatusToDosErrorFn = ULONG(NTAPI*)(NTSTATUS);

// ntdll is in every process, so it is looked up there rather than linked.
struct Ntdll {
  NtCreateFileFn create_file = nullptr;
  NtStatusToDosErrorFn to_dos_error = nullptr;
};

Ntdll load_ntdll() {
  Ntdll nt;
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return nt;
  nt.create_file = reinterpret_cast<NtCreateFileFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateFile")));
  nt.to_dos_error = reinterpret_cast<NtStatusToDosErrorFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
  return nt;
}

struct Listed {
  std::wstring name;
  bool folder;
};

// Every entry of the open folder, read to the end before anything in it is removed; the
// system's error when it cannot be listed, 0 otherwise.
DWORD list_entries(HANDLE folder, std::vector<Listed>& entries) {
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
  // From the start, also for a folder listed before.
  for (FILE_INFO_BY_HANDLE_CLASS from = FileFullDirectoryRestartInfo;;
       from = FileFullDirectoryInfo) {
    if (!GetFileInformationByHandleEx(folder, from, buffer.data(), size)) {
      const DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES ? 0 : error;
    }
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..")
        entries.push_back(
            {std::move(name), (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
}

// Marks the open entry for deletion, which the system carries out when its last handle closes.
DWORD mark_for_deletion(HANDLE entry) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition)
             ? 0
             : GetLastError();
}

// Several names share one file's attributes, and a name outside the target would lose its
// read-only attribute too: such a file is deleted with the attribute ignored, where the system
// can (Windows 10 1809 and later), and never has it cleared.
bool has_one_name(HANDLE entry) {
  FILE_STANDARD_INFO standard{};
  return GetFileInformationByHandleEx(entry, FileStandardInfo, &standard, sizeof standard) &&
         standard.NumberOfLinks <= 1;
}

DWORD delete_ignoring_read_only(HANDLE entry) {
  FILE_DISPOSITION_INFO_EX disposition{FILE_DISPOSITION_FLAG_DELETE |
                                       FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE};
  return SetFileInformationByHandle(entry, kDispositionInfoEx, &disposition, sizeof disposition)
             ? 0
             : GetLastError();
}

// Deletes through the entry's own handle; one that refuses has its read-only, system and
// hidden attributes cleared through that handle and is tried once more.
DWORD delete_through(HANDLE entry, DWORD attributes) {
  const DWORD error = mark_for_deletion(entry);
  if (error != ERROR_ACCESS_DENIED || (attributes & kRefusing) == 0) return error;
  if (!has_one_name(entry)) return delete_ignoring_read_only(entry) == 0 ? 0 : error;
  // Zero times leave the entry's times as they are.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes & ~kRefusing;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic)) return error;
  return mark_for_deletion(entry);
}

class Removal {
 public:
  explicit Removal(const AfterListing& after_listing)
      : nt_(load_ntdll()), after_listing_(after_listing) {}

  // Removes the entry `listed` of the open folder `parent`, shown as `path`, and for a folder
  // everything in it first.
  void remove_entry(HANDLE parent, const Listed& listed, const std::string& path) {
    if (nt_.create_file == nullptr || nt_.to_dos_error == nullptr) {
      stayed(ERROR_PROC_NOT_FOUND, path);
      return;
    }
    // Only what the listing showed as a folder is opened for listing; should a folder have
    // taken a file's place since, it goes only if it is empty.
    const ACCESS_MASK wanted = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE |
                               (listed.folder ? FILE_LIST_DIRECTORY | FILE_TRAVERSE : 0);
    Handle entry;
    NTSTATUS status = open_child(parent, listed.name, wanted, entry);
    // Without the privileges, the parent's right to delete its children grants DELETE but not
    // the attributes: the entry still goes, unless its read-only attribute stops it.
    if (status == kAccessDenied)
      status = open_child(parent, listed.name, wanted & ~FILE_WRITE_ATTRIBUTES, entry);
    if (!NT_SUCCESS(status)) {
      stayed(nt_.to_dos_error(status), path);
      return;
    }
    // What the entry is, asked through its own handle: a link is never entered.
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &info, sizeof info)) {
      stayed(GetLastError(), path);
      return;
    }
    const bool entered =
        listed.folder &&
        classify_walk_entry(info.FileAttributes, info.ReparseTag) == WalkEntry::kFolder;
    if (entered) empty_folder(entry.get(), path);
    DWORD error = delete_through(entry.get(), info.FileAttributes);
    // Entries made inside meanwhile, a link in the place of a folder moved away among them,
    // get one more pass.
    if (entered && error == ERROR_DIR_NOT_EMPTY) {
      empty_folder(entry.get(), path);
      error = delete_through(entry.get(), info.FileAttributes);
    }
    if (error != 0) stayed(error, path);
  }

  OwnRemovalResult result() && {
    result_.gone = result_.stayed.empty();
    return std::move(result_);
  }

  // The first entry that stays is the one reported; the rest of the tree is still removed.
  void stayed(DWORD error, const std::string& path) {
    if (!result_.stayed.empty()) return;
    result_.message = system_message(error);
    result_.stayed = path;
  }

 private:
  // Opens `name` relative to the open folder, as itself: FILE_OPEN_REPARSE_POINT, so a
  // reparse point is not followed, and FILE_OPEN_FOR_BACKUP_INTENT, so that with the
  // privileges held an ACL that denies access does not stop it.
  NTSTATUS open_child(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
                      Handle& entry) const {
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, 0, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE opened = nullptr;
    const NTSTATUS status = nt_.create_file(
        &opened, access, &attributes, &io, nullptr, 0, kShareAll, FILE_OPEN,
        FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT,
        nullptr, 0);
    if (NT_SUCCESS(status)) entry.reset(opened);
    return status;
  }

  void empty_folder(HANDLE folder, const std::string& path) {
    std::vector<Listed> entries;
    if (const DWORD error = list_entries(folder, entries)) {
      stayed(error, path);
      return;
    }
    if (after_listing_) after_listing_(path);
    // Each child's handle closes before the next one opens, so that it is gone when the
    // folder's own turn comes.
    for (const Listed& entry : entries)
      remove_entry(folder, entry, path + "\\" + from_wide(entry.name));
  }

  Ntdll nt_;
  const AfterListing& after_listing_;
  OwnRemovalResult result_;
};

}  // namespace

OwnRemovalResult own_removal(const std::string& path, const AfterListing& after_listing) {
  // Entries such as nul, "a." or paths beyond MAX_PATH are reached only in the extended form.
  std::string full = extended_path_form(path, PathSyntax::kWindows);
  std::string shown = path;
  const auto trailing = [](const std::string& text) {
    return text.size() > 1 && (text.back() == '\\' || text.back() == '/');
  };
  while (trailing(full)) full.pop_back();
  while (trailing(shown)) shown.pop_back();
  const std::size_t cut = full.find_last_of('\\');
  const std::string name = cut == std::string::npos ? std::string() : full.substr(cut + 1);
  Removal removal(after_listing);
  if (name.empty() || name == "." || name == "..") {
    removal.stayed(ERROR_INVALID_NAME, path);
    return std::move(removal).result();
  }
  std::string parent = full.substr(0, cut);
  if (classify_path(parent, PathSyntax::kWindows) == PathPlace::kVolumeRoot) parent += '\\';
  // Held for the whole removal, so that an elevated administrator opens every entry whatever
  // its ACL says, as backup and restore programs do.
  const EnabledPrivilege backup(L"SeBackupPrivilege");
  const EnabledPrivilege restore(L"SeRestorePrivilege");
  // The folders on the way to the target are the user's path, followed as typed.
  const Handle folder(CreateFileW(to_wide(parent).c_str(),
                                  FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, kShareAll,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.valid()) {
    removal.stayed(GetLastError(), path);
    return std::move(removal).result();
  }
  // The target's own attributes, not those of a link's destination.
  const DWORD attributes = GetFileAttributesW(to_wide(full).c_str());
  const bool is_folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  removal.remove_entry(folder.get(), {to_wide(name), is_folder}, shown);
  return std::move(removal).result();
}

}  // namespace valmoro
