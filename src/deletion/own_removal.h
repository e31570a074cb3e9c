#pragma once
// Valmoro's own removal of a file or folder, the last attempt after every delete command: in
// this process, through handles, bottom-up, never following a link.

#include <string>

#include "paths/tree_walk.h"

namespace valmoro {

// The message for an entry whose deletion the system accepted while its name stayed: a program
// holds it open and lets others delete it (loggers, scanners, players do), and the name goes
// when that program closes it. Wine and FAT, exFAT and network shares on Windows keep such a name.
inline constexpr const char* kMarkedForDeletion = "已标记删除，占用它的程序关闭它后即消失";

struct OwnRemovalResult {
  bool gone = false;
  // Where something stayed: the system's message for the first entry that could not be
  // removed (kMarkedForDeletion for one already marked), and that entry's path (the given
  // path, then the names below it).
  std::string message{};
  std::string stayed{};
  // Every entry that stayed was held by another program that shares no deletion (a sharing
  // violation), or is a folder that stayed for such an entry inside it: such a holder may let go
  // by itself in a moment. Never on POSIX, where an open file does not keep its name.
  bool only_in_use = false;
  // The entry reported is marked for deletion, and nothing else stayed but the folders that
  // hold such entries: once the programs holding them close them, the tree can go.
  bool marked = false;
};

// Removes the file or folder at `path`, in one walk of its tree that goes on after a failure
// (tree_walk.h). Every entry is opened relative to its open parent folder without following a
// link (O_NOFOLLOW; FILE_OPEN_REPARSE_POINT), asked what it is through that handle and removed
// relative to that parent (unlinkat; on Windows through the same handle, FileDispositionInfo). A
// link, inside or given as `path`, goes as a link and its destination is never touched, also when
// it takes a folder's place after the listing. An entry that refuses has its read-only, system and
// hidden attributes cleared (on POSIX, the owner's permissions on its folder) and is tried once
// more. On Windows SeBackupPrivilege and SeRestorePrivilege are held where the process may enable
// them, and entries are opened for backup. The rest of the tree is still removed after an entry
// stays. Whatever the system answers, the work is bounded by the tree: a folder that is not empty
// after its entries went gets one more pass, over the names that are new since its first listing
// only; a name of the first listing still there had its deletion accepted and is marked
// (kMarkedForDeletion), as is the given path where it is still there after its deletion was
// accepted.
OwnRemovalResult own_removal(const std::string& path, const AfterListing& after_listing = {});

}  // namespace valmoro
