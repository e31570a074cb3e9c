#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/privilege_win.h"
#include "base/utf16.h"
#include "base/wide_text_win.h"
#include "paths/handles_win.h"
#include "paths/link_walk.h"
#include "paths/other_names_win.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"

namespace valmoro {
namespace {

static_assert(kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

using Handle = Win32Handle;

constexpr ACCESS_MASK kList = FILE_LIST_DIRECTORY | FILE_TRAVERSE;
constexpr ACCESS_MASK kRemove = DELETE | FILE_WRITE_ATTRIBUTES;

// The entry itself, never what a reparse point leads to; backup semantics open folders and,
// with the privilege held, pass over entries that would deny the listing.
Handle open_entry(const std::wstring& path, DWORD access) {
  Handle entry;
  open_path(path, access | SYNCHRONIZE, entry);
  return entry;
}

// True only where the system, asked by name, says the entry is a plain file (no folder, no
// reparse point) with no other name.
bool plain_file_with_one_name(HANDLE folder, const std::wstring& name) {
  EntryStat stat{};
  return stat_in_folder(folder, name, stat).ok() && stat.names == 1 && stat.reparse_tag == 0 &&
         (stat.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// One folder's place in the tree: its path as shown (the folder as given, then the names
// below it), and the length of its plain path in UTF-16 units, against which the length of
// each entry's full path is told.
struct Place {
  std::string shown;
  std::size_t plain_units;
};

class Walk {
 public:
  Walk(TreeFindings& found, const WalkListed& listed) : found_(found), listed_(listed) {}

  // Walks the open folder at `place`; false once anything could not be listed or removed, but
  // the rest of the tree is still walked, so that as few links as possible are left.
  bool folder(HANDLE folder, const Place& place) {
    std::vector<FolderEntry> entries;
    if (list_folder(folder, entries)) return false;
    if (listed_) listed_(place.shown);
    FolderPath folder_path(folder);
    bool complete = true;
    for (const FolderEntry& entry : entries) {
      ++found_.entries;
      const Place inner{child_path(place.shown, from_wide(entry.name), PathSyntax::kWindows),
                        place.plain_units + 1 + entry.name.size()};
      found_.needs_extended_form =
          found_.needs_extended_form || plain_form_misses(entry.name, inner.plain_units);
      complete = this->entry(folder, folder_path, entry, inner) && complete;
    }
    return complete;
  }

 private:
  // Opens, asks and acts on one entry through one handle, opened relative to its folder.
  bool entry(HANDLE folder, FolderPath& folder_path, const FolderEntry& listed,
             const Place& place) {
    const bool may_be_folder =
        (listed.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0;
    // Most files have one name, and where the system can say so without an open, the file is
    // left for the tools unopened; anything else it says is asked through a handle as below.
    if (!may_be_folder && plain_file_with_one_name(folder, listed.name)) return true;
    // The rights the act needs first; then less, so that what the entry is can still be asked:
    // a deny entry on listing, which Windows puts on its compatibility junctions, does not stop
    // a link from going, and a file in use without shared deletion still has its names counted.
    const std::initializer_list<ACCESS_MASK> first_folder = {kList | kRemove, kRemove, kList, 0};
    const std::initializer_list<ACCESS_MASK> first_file = {kRemove, 0};
    Handle handle;
    ACCESS_MASK granted = 0;
    bool opened = false;
    for (const ACCESS_MASK extra : may_be_folder ? first_folder : first_file) {
      if (open_in_folder(folder, listed.name, FILE_READ_ATTRIBUTES | extra, handle).ok()) {
        granted = extra;
        opened = true;
        break;
      }
    }
    const std::optional<SeenEntry> kind =
        opened ? seen_entry(handle.get(), listed, folder_path) : std::nullopt;
    if (!kind) return false;
    const DWORD attributes = kind->attributes;
    switch (kind->kind) {
      case WalkEntry::kLink:
        // A handle that is not the link's own would act on what the link leads to.
        if (!kind->own_handle) {
          if (found_.kept_link.empty()) found_.kept_link = place.shown;
          return false;
        }
        // It goes through its own handle; a read-only link, whose attributes are its own, has
        // the attribute cleared through that handle and is tried once more.
        if ((granted & DELETE) == 0 ||
            delete_through(handle.get(), attributes, FILE_ATTRIBUTE_READONLY))
          return false;
        --found_.entries;
        return true;
      case WalkEntry::kFolder:
        // Only what the listing showed as a folder is entered: one that took a file's place
        // since is left to the tools as the folder it is.
        return may_be_folder && (granted & FILE_LIST_DIRECTORY) != 0 &&
               this->folder(handle.get(), place);
      case WalkEntry::kFile:
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name_count(handle.get()) <= 1)
          return true;
        if ((granted & DELETE) != 0 && !delete_name_keeping_file(handle.get())) {
          --found_.entries;
          return true;
        }
        if (found_.kept_name.empty()) found_.kept_name = place.shown;
        return false;
    }
    return false;
  }

  TreeFindings& found_;
  const WalkListed& listed_;
};

}  // namespace

bool remove_links_inside(const std::string& folder, TreeFindings* findings,
                         const WalkListed& listed) {
  // An elevated administrator then lists folders whose entries deny it.
  const EnabledPrivilege privilege(L"SeBackupPrivilege");
  const std::string plain = without_trailing_separators(folder, PathSyntax::kWindows);
  const Place root_place{plain, utf16_length(plain)};
  const Handle root = open_entry(to_wide(path_for_system(folder, PathSyntax::kWindows)),
                                 FILE_READ_ATTRIBUTES | kList);
  TreeFindings found;
  Walk walk(found, listed);
  const std::optional<EntryKind> kind =
      root.valid() ? entry_kind(root.get()) : std::optional<EntryKind>();
  const bool complete =
      kind && kind->kind == WalkEntry::kFolder && walk.folder(root.get(), root_place);
  if (findings != nullptr) *findings = found;
  return complete;
}

bool remove_link_itself(const std::string& path, bool to_folder) {
  const std::wstring wide = to_wide(path);
  const auto remove = [&] {
    return to_folder ? RemoveDirectoryW(wide.c_str()) != 0 : DeleteFileW(wide.c_str()) != 0;
  };
  if (remove()) return true;
  if (GetLastError() != ERROR_ACCESS_DENIED) return false;
  // A read-only link refuses removal. Its own attribute is cleared through a handle to the
  // link itself: SetFileAttributesW might reach the destination.
  {
    const Handle link = open_entry(wide, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
    FILE_BASIC_INFO basic{};
    if (!link.valid() ||
        !GetFileInformationByHandleEx(link.get(), FileBasicInfo, &basic, sizeof basic) ||
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
      return false;
    if (clear_attributes(link.get(), basic.FileAttributes, FILE_ATTRIBUTE_READONLY)) return false;
  }
  return remove();
}

}  // namespace valmoro
