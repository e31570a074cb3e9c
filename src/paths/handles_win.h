#pragma once
// Windows only: the one toolkit of handles every layer above shares. Entries are listed from an
// open folder and opened relative to it, so no path is longer than one name, Win32 rewrites
// none, and nothing is looked up again from the top of the tree. Every failure is a
// std::error_code in the system category holding the Win32 error; what ntdll answers is mapped
// to it here, and its NTSTATUS kept beside it for the callers that tell one apart.

#include <windows.h>
#include <winternl.h>

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/owned_handle_win.h"
#include "paths/reparse_tag.h"

namespace valmoro {

// Every kind of sharing, so that no open here stands in another program's way, nor its in ours.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ntdll's entries, looked up once in the process that always holds ntdll rather than linked;
// an entry the system lacks is nullptr.
struct Ntdll {
  NTSTATUS(NTAPI* create_file)
  (PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
   ULONG, PVOID, ULONG) = nullptr;
  ULONG(NTAPI* status_to_dos_error)(NTSTATUS) = nullptr;
  NTSTATUS(NTAPI* query_information_by_name)
  (POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG) = nullptr;
  NTSTATUS(NTAPI* set_information_file)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG) = nullptr;
  NTSTATUS(NTAPI* query_system_information)(ULONG, PVOID, ULONG, PULONG) = nullptr;
};
const Ntdll& ntdll();

// A Win32 error as the toolkit gives every error; 0 is none.
std::error_code win32_error(DWORD error);
// GetLastError() so.
std::error_code last_error();

// The statuses a caller tells apart from others that map to the same Win32 error.
inline constexpr NTSTATUS kStatusNotImplemented = static_cast<NTSTATUS>(0xC0000002);
inline constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
inline constexpr NTSTATUS kStatusNameCollision = static_cast<NTSTATUS>(0xC0000035);
inline constexpr NTSTATUS kStatusDeletePending = static_cast<NTSTATUS>(0xC0000056);

// What an ntdll call answered: its status, and the Win32 error that status maps to
// (RtlNtStatusToDosError), none where it succeeded.
struct NtResult {
  NTSTATUS status;
  std::error_code error;
  bool ok() const { return NT_SUCCESS(status); }
};
NtResult nt_result(NTSTATUS status);

// How open_path treats a reparse point at the path's end.
enum class AtLink { kItself, kFollowed };

// Opens `path` with exactly `access`, every sharing mode and backup semantics (folders open,
// and with the privilege held an ACL that denies access does not stop it); as the entry itself
// (FILE_FLAG_OPEN_REPARSE_POINT) unless `at_link` follows it. The error where it does not open.
std::error_code open_path(const std::wstring& path, DWORD access, Win32Handle& opened,
                          AtLink at_link = AtLink::kItself);

// Marks the open entry, opened with DELETE, for deletion, which the system carries out when its
// last handle closes; `mark` false takes the mark back (FileDispositionInfo).
std::error_code mark_for_deletion(HANDLE entry, bool mark = true);

// Sets the open entry's attributes to `attributes` (FILE_ATTRIBUTE_NORMAL where none are
// given) with zero times, which leave its times as they are.
std::error_code set_attributes(HANDLE entry, DWORD attributes);
// Clears `bits` of the entry's `attributes` through its handle, as set_attributes.
std::error_code clear_attributes(HANDLE entry, DWORD attributes, DWORD bits);

// What a caller does in place of clearing attributes on a refused entry: the outcome to give,
// or nothing to clear them and try once more.
using InsteadOfClearing =
    std::function<std::optional<std::error_code>(HANDLE entry, const std::error_code& refused)>;

// Deletes through the entry's own handle (mark_for_deletion). One that refuses it
// (ERROR_ACCESS_DENIED) while its `attributes` hold any of `bits` has them cleared through that
// handle and is tried once more, unless `instead` gives an outcome; where the clearing fails, the
// refusal's error.
std::error_code delete_through(HANDLE entry, DWORD attributes, DWORD bits,
                               const InsteadOfClearing& instead = {});

struct FolderEntry {
  std::wstring name;
  DWORD attributes;
  // The reparse tag the listing gives where the attributes mark a reparse point
  // (FILE_FULL_DIR_INFO's EaSize holds it then); 0 where it gives none.
  DWORD reparse_tag = 0;
};

// Every entry of the open folder but "." and "..", from the start and read to the end before
// anything in it is removed; the system's error when it cannot be listed.
std::error_code list_folder(HANDLE folder, std::vector<FolderEntry>& entries);

// Opens `name` relative to the open `folder` as itself: FILE_OPEN_REPARSE_POINT, so a reparse
// point is not followed, and FILE_OPEN_FOR_BACKUP_INTENT, so that with the privileges held an
// ACL that denies access does not stop it. What NtCreateFile answered.
NtResult open_in_folder(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
                        Win32Handle& entry);

// What the system says of `name` in the open `folder` without a handle to it being opened
// (NtQueryInformationByName, FileStatInformation: Windows 10 1709 and later). The entry itself,
// never what a reparse point leads to, is asked; a caller takes nothing but a plain file with
// one name from it, and opens every other entry.
struct EntryStat {
  DWORD attributes;
  DWORD reparse_tag;
  DWORD names;
};

// What the query answered; kStatusNotImplemented where the system has no such query (Wine 8).
NtResult stat_in_folder(HANDLE folder, const std::wstring& name, EntryStat& stat);

// Renames the open `entry` to `name` in the open `folder`, never over an entry there
// (FileRenameInformation relative to RootDirectory). What NtSetInformationFile answered.
NtResult rename_into_folder(HANDLE entry, HANDLE folder, const std::wstring& name);

// What an open entry is to every walk, the target's own query and the restart deletion alike:
// classify_walk_entry on the attributes and reparse tag of its own handle (FileAttributeTagInfo,
// so the handle needs FILE_READ_ATTRIBUTES), and those attributes, a link's own. The error
// where they cannot be read, and `kind` as it was.
struct EntryKind {
  WalkEntry kind = WalkEntry::kFile;
  DWORD attributes = 0;
};
std::error_code entry_kind(HANDLE entry, EntryKind& kind);

// The path of the open entry on its volume, as its handle names it (FileNameInfo:
// "\\work\\tree\\a.txt"); empty where it will not say.
std::wstring handle_path(HANDLE entry);

// The path of an open folder as its handle names it (handle_path), asked the first time it is
// needed: under Wine the question costs in proportion to the folder's depth.
class FolderPath {
 public:
  explicit FolderPath(HANDLE folder) : folder_(folder) {}
  const std::wstring& get();

 private:
  HANDLE folder_;
  std::optional<std::wstring> path_;
};

// What an entry opened relative to its open folder (`folder`'s path) is, every answer heard: a
// link where its folder's listing says so (classify_listed_entry), where its own handle does
// (entry_kind), or, for what the handle takes for a file, where the handle is named elsewhere
// than the folder's path and the listed name. Wine lists a Unix symbolic link to a folder as a
// reparse point with no tag, and one to a file as the file; its handle, even opened with
// FILE_OPEN_REPARSE_POINT, describes and acts on what the link leads to. `own_handle` is false
// for such a link: its handle is not its own, and nothing may be done through it. The error
// where the handle will not say what it is (entry_kind), and `seen` as it was.
struct SeenEntry {
  WalkEntry kind = WalkEntry::kFile;
  DWORD attributes = 0;
  bool own_handle = true;
};
std::error_code seen_entry(HANDLE entry, const FolderEntry& listed, FolderPath& folder,
                           SeenEntry& seen);

// What the listing of its folder says of the last name of `path` (FindFirstFileExW on its
// \\?\ form, which reads the folder's listing for that one name); nothing where it says none.
std::optional<FolderEntry> listed_entry(const std::string& path);

// The folder that holds `path`, open for listing and for its entries to be opened relative to
// it, and the name of `path` in it. The folders on the way are the user's path, followed as
// typed; a name that only the \\?\ form reaches is reached. When it cannot be opened, `folder`
// is not valid and `error` is the system's error: ERROR_INVALID_NAME for a path that names no
// entry of a folder (a root, "." or "..").
struct ParentFolder {
  Win32Handle folder;
  std::wstring name;
  std::error_code error;
};
ParentFolder open_parent_folder(const std::string& path);

}  // namespace valmoro
