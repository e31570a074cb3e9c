#include <windows.h>
#include <winternl.h>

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
#include "deletion/own_removal_report.h"
#include "paths/handles_win.h"
#include "paths/other_names_win.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"
#include "paths/tree_walk_win.h"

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

// Removes every entry it is handed, bottom-up, going on after a failure; the first entry that
// stays is the one reported.
class Removal : public TreeVisitor {
 public:
  // Only what the listing showed as a folder is opened for listing; should a folder have taken a
  // file's place since, it goes only if it is empty. Without the privileges, the parent's right
  // to delete its children grants DELETE but not the attributes: the entry still goes, unless
  // its read-only attribute stops it.
  std::vector<ACCESS_MASK> accesses(const WalkFolder&, const FolderEntry& listed) override {
    const ACCESS_MASK wanted =
        DELETE | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE |
        ((listed.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FILE_LIST_DIRECTORY | FILE_TRAVERSE
                                                             : 0);
    return {wanted, wanted & ~FILE_WRITE_ATTRIBUTES};
  }
  bool asks_less(const NtResult& refused) override { return refused.status == kStatusAccessDenied; }

  std::error_code not_entered(const OpenEntry& entry, const WalkPlace&) override {
    return delete_entry(entry.handle, entry.seen.attributes);
  }

  void entering(OpenEntry& entry, WalkPlace& place) override {
    if (entry.depth == 0) {
      top_ = entry.handle;
      top_path_ = place.path;
    }
    if (entry.depth >= kMoveUpDepth ||
        (entry.depth >= 2 && utf16_length(place.path) > kMoveUpUnits)) {
      if (std::optional<std::string> moved = move_up(entry.handle)) {
        place = WalkPlace::top(std::move(*moved));
        entry.depth = 1;
      }
    }
  }

  std::error_code after_folder(const OpenEntry& entry, const WalkPlace&) override {
    return delete_entry(entry.handle, entry.seen.attributes);
  }

  void failed(const std::error_code& error, const std::string& path) override {
    const StayCause cause = error == win32_error(ERROR_SHARING_VIOLATION) ? StayCause::kInUse
                            : error == win32_error(ERROR_DIR_NOT_EMPTY)   ? StayCause::kNotEmpty
                                                                          : StayCause::kOther;
    report_.stayed(cause, system_message(static_cast<DWORD>(error.value())), path);
  }

  void still_listed(const std::string& path) override {
    report_.stayed(StayCause::kMarked, kMarkedForDeletion, path);
  }

  void link_not_own(const std::string& path) override {
    report_.stayed(StayCause::kOther, kLinkLeft, path);
  }

  OwnRemovalResult result() && { return std::move(report_).result(); }

 private:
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

  OwnRemovalReport report_;
  // The target, while it is emptied, where deep folders are moved up to.
  HANDLE top_ = nullptr;
  std::string top_path_;
  unsigned moved_ = 0;
};

}  // namespace

OwnRemovalResult own_removal(const std::string& path, const AfterListing& after_listing) {
  Removal removal;
  // Held for the whole removal, so that an elevated administrator opens every entry whatever
  // its ACL says, as backup and restore programs do.
  const EnabledPrivilege backup(L"SeBackupPrivilege");
  const EnabledPrivilege restore(L"SeRestorePrivilege");
  // Entries such as nul, "a." or paths beyond MAX_PATH are reached only in the extended form.
  const ParentFolder parent = open_parent_folder(path);
  if (!parent.folder.valid()) {
    removal.failed(parent.error, path);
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
    EntryKind kind;
    if (open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, target).ok() &&
        !entry_kind(target.get(), kind))
      listed.attributes = kind.attributes;
  }
  TreeWalk walk(removal, WalkErrors::kGoOn, after_listing);
  const std::string shown = without_trailing_separators(path, PathSyntax::kWindows);
  // The target's name is looked for once its handle has closed: still there, its deletion waits
  // for another handle.
  if (!walk.walk_entry(parent.folder.get(), listed, shown)) {
    Handle again;
    const NtResult found =
        open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, again);
    if (found.ok() || found.status == kStatusDeletePending) removal.still_listed(shown);
  }
  return std::move(removal).result();
}

}  // namespace valmoro
