#pragma once
// Windows only: what every walk of a tree through handles shares. Entries are listed from an
// open folder and opened relative to it, so no path is longer than one name, Win32 rewrites
// none, and nothing is looked up again from the top of the tree.

#include <windows.h>
#include <winternl.h>

#include <optional>
#include <string>
#include <vector>

#include "base/owned_handle_win.h"
#include "paths/reparse_tag.h"

namespace valmoro {

struct FolderEntry {
  std::wstring name;
  DWORD attributes;
  // The reparse tag the listing gives where the attributes mark a reparse point
  // (FILE_FULL_DIR_INFO's EaSize holds it then); 0 where it gives none.
  DWORD reparse_tag = 0;
};

// Every entry of the open folder but "." and "..", from the start and read to the end before
// anything in it is removed; the system's error when it cannot be listed, 0 otherwise.
DWORD list_folder(HANDLE folder, std::vector<FolderEntry>& entries);

// Opens `name` relative to the open `folder` as itself: FILE_OPEN_REPARSE_POINT, so a reparse
// point is not followed, and FILE_OPEN_FOR_BACKUP_INTENT, so that with the privileges held an
// ACL that denies access does not stop it. The status of NtCreateFile.
NTSTATUS open_in_folder(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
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

// The status of the query; STATUS_NOT_IMPLEMENTED where the system has no such query (Wine 8).
NTSTATUS stat_in_folder(HANDLE folder, const std::wstring& name, EntryStat& stat);

// Renames the open `entry` to `name` in the open `folder`, never over an entry there
// (FileRenameInformation relative to RootDirectory). The status of NtSetInformationFile.
NTSTATUS rename_into_folder(HANDLE entry, HANDLE folder, const std::wstring& name);

// The Win32 error for a status of open_in_folder.
DWORD error_of(NTSTATUS status);

// What an open entry is to every walk, the target's own query and the restart deletion alike:
// classify_walk_entry on the attributes and reparse tag of its own handle (FileAttributeTagInfo,
// so the handle needs FILE_READ_ATTRIBUTES), and those attributes, a link's own. Nothing when
// they cannot be read; GetLastError() then tells why.
struct EntryKind {
  WalkEntry kind;
  DWORD attributes;
};
std::optional<EntryKind> entry_kind(HANDLE entry);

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
// for such a link: its handle is not its own, and nothing may be done through it.
struct SeenEntry {
  WalkEntry kind;
  DWORD attributes;
  bool own_handle;
};
std::optional<SeenEntry> seen_entry(HANDLE entry, const FolderEntry& listed, FolderPath& folder);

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
  DWORD error = 0;
};
ParentFolder open_parent_folder(const std::string& path);

}  // namespace valmoro
