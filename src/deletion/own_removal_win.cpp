#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/privilege_win.h"
#include "base/system_message_win.h"
#include "base/utf16.h"
#include "base/wide_text_win.h"
#include "deletion/own_removal.h"
#include "paths/handles_win.h"
#include "paths/other_names_win.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"

namespace valmoro {
namespace {

using Handle = Win32Handle;

// What keeps an entry from being removed, and what clearing it means on Windows.
constexpr DWORD kRefusing = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN;
// Wine resolves the whole path of every open one folder at a time, so an open costs in
// proportion to the square of its depth, and a chain of 2,000 folders took minutes. A folder this
// far below the target is moved up into the target before it is emptied; it stays inside.
constexpr std::size_t kMoveUpDepth = 64;
// Wine's server names every entry by its Unix path, and past Linux's PATH_MAX (4,096 bytes) it
// cannot: it accepts such an entry's deletion and does not carry it out. A folder whose path
// grows past this many UTF-16 units is moved up too. 1,024 units are at most 3,072 bytes of
// UTF-8 (every unit of a BMP character is at most 3 bytes, a surrogate pair 4 for 2), which
// leaves room below PATH_MAX for the drive's own Unix folder and a name of up to 255 units
// below the folder; on Windows, where every open is relative to its parent, moving changes
// nothing of what goes.
constexpr std::size_t kMoveUpUnits = 1024;
// A link whose handle describes what it leads to (Wine's view of a Unix symbolic link): every
// deletion through it would take the destination, so it is left as it is.
constexpr const char* kLinkLeft = "无法只删除链接本身，它指向的内容未被改动";

// Deletes through the entry's own handle; one that refuses has its read-only, system and
// hidden attributes cleared through that handle and is tried once more.
std::error_code delete_entry(HANDLE entry, DWORD attributes) {
  // Several names share one file's attributes, and a name outside the target would lose its
  // read-only attribute too: such a name goes with nothing of the file changed, or stays.
  const auto other_names = [](HANDLE refusing,
                              const std::error_code& refused) -> std::optional<std::error_code> {
    if (name_count(refusing) <= 1) return std::nullopt;
    return delete_name_keeping_file(refusing) ? refused : std::error_code();
  };
  return delete_through(entry, attributes, kRefusing, other_names);
}

// A folder as the removal holds it open: its handle, its path as shown, how deep below the
// target it lies, and its path as its handle names it, asked when first needed.
struct OpenFolder {
  HANDLE handle;
  std::string path;
  std::size_t depth;
  mutable FolderPath named;
};

class Removal {
 public:
  explicit Removal(const AfterListing& after_listing) : after_listing_(after_listing) {}

  // Removes the entry `listed` of the open folder `parent`, shown as `path`, `depth` folders
  // below the target, and for a folder everything in it first.
  void remove_entry(const OpenFolder& parent, const FolderEntry& listed, std::string path,
                    std::size_t depth) {
    const bool listed_folder = (listed.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Only what the listing showed as a folder is opened for listing; should a folder have
    // taken a file's place since, it goes only if it is empty.
    const ACCESS_MASK wanted = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE |
                               (listed_folder ? FILE_LIST_DIRECTORY | FILE_TRAVERSE : 0);
    Handle entry;
    NtResult opened = open_in_folder(parent.handle, listed.name, wanted, entry);
    // Without the privileges, the parent's right to delete its children grants DELETE but not
    // the attributes: the entry still goes, unless its read-only attribute stops it.
    if (opened.status == kStatusAccessDenied)
      opened = open_in_folder(parent.handle, listed.name, wanted & ~FILE_WRITE_ATTRIBUTES, entry);
    // Windows refuses to open a name whose deletion is pending.
    if (opened.status == kStatusDeletePending) {
      marked(path);
      return;
    }
    if (!opened.ok()) {
      stayed(opened.error, path);
      return;
    }
    // What the entry is, every answer heard: a link is never entered.
    const std::optional<SeenEntry> seen = seen_entry(entry.get(), listed, parent.named);
    if (!seen) {
      stayed(last_error(), path);
      return;
    }
    if (!seen->own_handle) {
      other_cause_ = true;
      stayed_otherwise_ = true;
      left(kLinkLeft, path);
      return;
    }
    const bool entered = listed_folder && seen->kind == WalkEntry::kFolder;
    if (entered && depth == 0) {
      top_ = entry.get();
      top_path_ = path;
    }
    if (entered && (depth >= kMoveUpDepth || (depth >= 2 && utf16_length(path) > kMoveUpUnits))) {
      if (std::optional<std::string> moved = move_up(entry.get())) {
        path = std::move(*moved);
        depth = 1;
      }
    }
    const std::size_t stayed_before = stayed_count_;
    std::vector<FolderEntry> first;
    const OpenFolder folder{entry.get(), path, depth, FolderPath(entry.get())};
    if (entered) empty_folder(folder, first);
    std::error_code error = delete_entry(entry.get(), seen->attributes);
    // Entries made inside meanwhile, a link in the place of a folder moved away among them,
    // get one more pass, and only they; not where one of its own stayed, which would stay
    // again.
    if (entered && error == win32_error(ERROR_DIR_NOT_EMPTY) && stayed_count_ == stayed_before &&
        empty_what_is_new(folder, first))
      error = delete_entry(entry.get(), seen->attributes);
    if (error) {
      stayed(error, path);
      return;
    }
    // The target's name is looked for once its handle has closed: still there, its deletion
    // waits for another handle.
    if (depth == 0) {
      entry.reset();
      Handle again;
      const NtResult found =
          open_in_folder(parent.handle, listed.name, FILE_READ_ATTRIBUTES, again);
      if (found.ok() || found.status == kStatusDeletePending) marked(path);
    }
  }

  OwnRemovalResult result() && {
    result_.gone = result_.stayed.empty();
    result_.only_in_use = !result_.gone && in_use_seen_ && !stayed_otherwise_;
    result_.marked = marked_first_ && !other_cause_;
    return std::move(result_);
  }

  // The first entry that stays is the one reported; the rest of the tree is still removed.
  // A folder that is not empty is no cause of its own where entries stayed inside it.
  void stayed(const std::error_code& error, const std::string& path) {
    if (error == win32_error(ERROR_SHARING_VIOLATION)) {
      in_use_seen_ = true;
    } else if (error != win32_error(ERROR_DIR_NOT_EMPTY)) {
      stayed_otherwise_ = true;
    }
    if (error != win32_error(ERROR_DIR_NOT_EMPTY)) other_cause_ = true;
    left(system_message(static_cast<DWORD>(error.value())), path);
  }

 private:
  void left(const std::string& message, const std::string& path) {
    ++stayed_count_;
    if (!result_.stayed.empty()) return;
    result_.message = message;
    result_.stayed = path;
  }

  // An entry whose deletion was accepted while its name stayed.
  void marked(const std::string& path) {
    if (result_.stayed.empty()) marked_first_ = true;
    stayed_otherwise_ = true;
    ++stayed_count_;
    if (!result_.stayed.empty()) return;
    result_.message = kMarkedForDeletion;
    result_.stayed = path;
  }

  // Moves the open folder `entry`, before anything inside it is opened, into the target under a
  // name the target does not hold yet; its path then, or nothing where it stayed in place.
  std::optional<std::string> move_up(HANDLE entry) {
    if (top_ == nullptr) return std::nullopt;
    for (int tries = 0; tries < 100; ++tries) {
      const std::wstring name = L"valmoro-moved-" + std::to_wstring(++moved_);
      const NtResult renamed = rename_into_folder(entry, top_, name);
      if (renamed.ok()) return child_path(top_path_, from_wide(name), PathSyntax::kWindows);
      if (renamed.status != kStatusNameCollision) return std::nullopt;
    }
    return std::nullopt;
  }

  // Removes every entry of the open folder, listed into `entries`.
  void empty_folder(const OpenFolder& folder, std::vector<FolderEntry>& entries) {
    if (const std::error_code error = list_folder(folder.handle, entries)) {
      stayed(error, folder.path);
      return;
    }
    if (after_listing_) after_listing_(folder.path);
    // Each child's handle closes before the next one opens, so that it is gone when the
    // folder's own turn comes.
    for (const FolderEntry& entry : entries)
      remove_entry(folder, entry,
                   child_path(folder.path, from_wide(entry.name), PathSyntax::kWindows),
                   folder.depth + 1);
  }

  // The one more pass: a name of the first listing is still there though its deletion was
  // accepted, and only a new one is removed. True where there was a new one.
  bool empty_what_is_new(const OpenFolder& folder, std::vector<FolderEntry>& first) {
    const auto by_name = [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; };
    std::sort(first.begin(), first.end(), by_name);
    std::vector<FolderEntry> entries;
    if (const std::error_code error = list_folder(folder.handle, entries)) {
      stayed(error, folder.path);
      return false;
    }
    bool any_new = false;
    for (const FolderEntry& entry : entries) {
      std::string path = child_path(folder.path, from_wide(entry.name), PathSyntax::kWindows);
      if (std::binary_search(first.begin(), first.end(), entry, by_name)) {
        marked(path);
      } else {
        any_new = true;
        remove_entry(folder, entry, std::move(path), folder.depth + 1);
      }
    }
    return any_new;
  }

  const AfterListing& after_listing_;
  OwnRemovalResult result_;
  // The target, while it is emptied, where deep folders are moved up to.
  HANDLE top_ = nullptr;
  std::string top_path_;
  unsigned moved_ = 0;
  // Every entry that stayed, the first of them reported.
  std::size_t stayed_count_ = 0;
  bool marked_first_ = false;
  // Something stayed for a cause other than a folder not empty.
  bool other_cause_ = false;
  // Another program holding an entry without shared deletion kept it (a sharing violation),
  // and nothing stayed for a cause other than that or a folder not empty: such a holder may
  // let go by itself in a moment.
  bool in_use_seen_ = false;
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
  // The target as its folder lists it, a link there one whatever its handle says; else its
  // own attributes, not those of a link's destination.
  FolderEntry listed{parent.name, 0};
  if (const std::optional<FolderEntry> entry = listed_entry(path)) {
    listed.attributes = entry->attributes;
    listed.reparse_tag = entry->reparse_tag;
  } else {
    Handle target;
    if (open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, target).ok())
      if (const std::optional<EntryKind> kind = entry_kind(target.get()))
        listed.attributes = kind->attributes;
  }
  removal.remove_entry({parent.folder.get(), path, 0, FolderPath(parent.folder.get())}, listed,
                       without_trailing_separators(path, PathSyntax::kWindows), 0);
  return std::move(removal).result();
}

}  // namespace valmoro
