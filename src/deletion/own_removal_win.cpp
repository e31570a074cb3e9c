#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/privilege_win.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "deletion/own_removal.h"
#include "paths/folder_handles_win.h"
#include "paths/other_names_win.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"

namespace valmoro {
namespace {

using Handle = Win32Handle;

constexpr NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022);
// What keeps an entry from being removed, and what clearing it means on Windows.
constexpr DWORD kRefusing = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN;
// Wine resolves the whole path of every open one folder at a time, so an open costs in
// proportion to the square of its depth, and a chain of 2,000 folders took minutes. A folder this
// far below the target is moved up into the target before it is emptied; it stays inside.
constexpr std::size_t kMoveUpDepth = 64;
constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035);

// An entry as the listing showed it.
struct Listed {
  std::wstring name;
  bool folder;
};

// Marks the open entry for deletion, which the system carries out when its last handle closes.
DWORD mark_for_deletion(HANDLE entry) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition)
             ? 0
             : GetLastError();
}

// Deletes through the entry's own handle; one that refuses has its read-only, system and
// hidden attributes cleared through that handle and is tried once more.
DWORD delete_through(HANDLE entry, DWORD attributes) {
  const DWORD error = mark_for_deletion(entry);
  if (error != ERROR_ACCESS_DENIED || (attributes & kRefusing) == 0) return error;
  // Several names share one file's attributes, and a name outside the target would lose its
  // read-only attribute too: such a name goes with nothing of the file changed, or stays.
  if (name_count(entry) > 1) return delete_name_keeping_file(entry) == 0 ? 0 : error;
  // Zero times leave the entry's times as they are.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes & ~kRefusing;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic)) return error;
  return mark_for_deletion(entry);
}

class Removal {
 public:
  explicit Removal(const AfterListing& after_listing) : after_listing_(after_listing) {}

  // Removes the entry `listed` of the open folder `parent`, shown as `path`, `depth` folders
  // below the target, and for a folder everything in it first.
  void remove_entry(HANDLE parent, const Listed& listed, std::string path, std::size_t depth) {
    // Only what the listing showed as a folder is opened for listing; should a folder have
    // taken a file's place since, it goes only if it is empty.
    const ACCESS_MASK wanted = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE |
                               (listed.folder ? FILE_LIST_DIRECTORY | FILE_TRAVERSE : 0);
    Handle entry;
    NTSTATUS status = open_in_folder(parent, listed.name, wanted, entry);
    // Without the privileges, the parent's right to delete its children grants DELETE but not
    // the attributes: the entry still goes, unless its read-only attribute stops it.
    if (status == kAccessDenied)
      status = open_in_folder(parent, listed.name, wanted & ~FILE_WRITE_ATTRIBUTES, entry);
    if (!NT_SUCCESS(status)) {
      stayed(error_of(status), path);
      return;
    }
    // What the entry is, asked through its own handle: a link is never entered.
    const std::optional<EntryKind> kind = entry_kind(entry.get());
    if (!kind) {
      stayed(GetLastError(), path);
      return;
    }
    const bool entered = listed.folder && kind->kind == WalkEntry::kFolder;
    if (entered && depth == 0) {
      top_ = entry.get();
      top_path_ = path;
    }
    if (entered && depth >= kMoveUpDepth) {
      if (std::optional<std::string> moved = move_up(entry.get())) {
        path = std::move(*moved);
        depth = 1;
      }
    }
    const std::size_t stayed_before = stayed_count_;
    if (entered) empty_folder(entry.get(), path, depth);
    DWORD error = delete_through(entry.get(), kind->attributes);
    // Entries made inside meanwhile, a link in the place of a folder moved away among them,
    // get one more pass; not where one of its own stayed, which would stay again, and every
    // folder above it would go over it twice as often as the one below.
    if (entered && error == ERROR_DIR_NOT_EMPTY && stayed_count_ == stayed_before) {
      empty_folder(entry.get(), path, depth);
      error = delete_through(entry.get(), kind->attributes);
    }
    // A folder that is not empty only because an entry inside stayed follows that entry.
    if (error == ERROR_DIR_NOT_EMPTY && stayed_count_ > stayed_before) {
      stayed(error, path, true);
    } else if (error != 0) {
      stayed(error, path);
    }
  }

  OwnRemovalResult result() && {
    result_.gone = result_.stayed.empty();
    result_.only_in_use = !result_.gone && !stayed_otherwise_;
    return std::move(result_);
  }

  // The first entry that stays is the one reported; the rest of the tree is still removed.
  void stayed(DWORD error, const std::string& path, bool for_inside = false) {
    ++stayed_count_;
    if (!for_inside && error != ERROR_SHARING_VIOLATION) stayed_otherwise_ = true;
    if (!result_.stayed.empty()) return;
    result_.message = system_message(error);
    result_.stayed = path;
  }

 private:
  // Moves the open folder `entry`, before anything inside it is opened, into the target under a
  // name the target does not hold yet; its path then, or nothing where it stayed in place.
  std::optional<std::string> move_up(HANDLE entry) {
    if (top_ == nullptr) return std::nullopt;
    for (int tries = 0; tries < 100; ++tries) {
      const std::wstring name = L"valmoro-moved-" + std::to_wstring(++moved_);
      const NTSTATUS status = rename_into_folder(entry, top_, name);
      if (NT_SUCCESS(status)) return child_path(top_path_, from_wide(name), PathSyntax::kWindows);
      if (status != kNameCollision) return std::nullopt;
    }
    return std::nullopt;
  }

  void empty_folder(HANDLE folder, const std::string& path, std::size_t depth) {
    std::vector<FolderEntry> entries;
    if (const DWORD error = list_folder(folder, entries)) {
      stayed(error, path);
      return;
    }
    if (after_listing_) after_listing_(path);
    // Each child's handle closes before the next one opens, so that it is gone when the
    // folder's own turn comes.
    for (const FolderEntry& entry : entries)
      remove_entry(folder, {entry.name, (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0},
                   child_path(path, from_wide(entry.name), PathSyntax::kWindows), depth + 1);
  }

  const AfterListing& after_listing_;
  OwnRemovalResult result_;
  // The target, while it is emptied, where deep folders are moved up to.
  HANDLE top_ = nullptr;
  std::string top_path_;
  unsigned moved_ = 0;
  // Every entry that stayed, the first of them reported.
  std::size_t stayed_count_ = 0;
  // An entry stayed for another reason than another program holding it.
  bool stayed_otherwise_ = false;
};

}  // namespace

OwnRemovalResult own_removal(const std::string& path, const AfterListing& after_listing) {
  Removal removal(after_listing);
  // Held for the whole removal, so that an elevated administrator opens every entry whatever
  // its ACL says, as backup and restore programs do.
  const EnabledPrivilege backup(L"SeBackupPrivilege");
  const EnabledPrivilege restore(L"SeRestorePrivilege");
  // Entries such as nul, "a." or paths beyond MAX_PATH are reached only in the extended form.
  const ParentFolder parent = open_parent_folder(path);
  if (!parent.folder.valid()) {
    removal.stayed(parent.error, path);
    return std::move(removal).result();
  }
  // The target's own attributes, not those of a link's destination.
  std::optional<EntryKind> kind;
  {
    Handle target;
    if (NT_SUCCESS(open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, target)))
      kind = entry_kind(target.get());
  }
  const bool is_folder = kind && (kind->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  removal.remove_entry(parent.folder.get(), {parent.name, is_folder},
                       without_trailing_separators(path, PathSyntax::kWindows), 0);
  return std::move(removal).result();
}

}  // namespace valmoro
