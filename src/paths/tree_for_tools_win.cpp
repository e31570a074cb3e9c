#include <windows.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/privilege_win.h"
#include "base/utf16.h"
#include "base/wide_text_win.h"
#include "paths/handles_win.h"
#include "paths/other_names_win.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"
#include "paths/tree_for_tools.h"
#include "paths/tree_walk_win.h"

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

bool may_be_folder(const FolderEntry& listed) {
  return (listed.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0;
}

// True only where the system, asked by name, says the entry is a plain file (no folder, no
// reparse point) with no other name.
bool plain_file_with_one_name(HANDLE folder, const std::wstring& name) {
  EntryStat stat{};
  return stat_in_folder(folder, name, stat).ok() && stat.names == 1 && stat.reparse_tag == 0 &&
         (stat.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

class ForTools : public TreeVisitor {
 public:
  explicit ForTools(TreeForTools& found) : found_(found) {}

  void listed(const FolderEntry& listed, const WalkPlace& place) override {
    ++found_.entries;
    found_.needs_extended_form =
        found_.needs_extended_form || plain_form_misses(listed.name, place.plain_units);
  }

  // Most files have one name, and where the system can say so without an open, the file is left
  // for the tools unopened. Else the rights the act needs first; then less, so that what the
  // entry is can still be asked: a deny entry on listing, which Windows puts on its
  // compatibility junctions, does not stop a link from going, and a file in use without shared
  // deletion still has its names counted.
  std::vector<ACCESS_MASK> accesses(const WalkFolder& parent, const FolderEntry& listed) override {
    if (may_be_folder(listed)) return {kList | kRemove, kRemove, kList, 0};
    if (plain_file_with_one_name(parent.handle, listed.name)) return {};
    return {kRemove, 0};
  }

  std::error_code not_entered(const OpenEntry& entry, const WalkPlace& place) override {
    const bool may_delete = (entry.granted & DELETE) != 0;
    switch (entry.seen.kind) {
      case WalkEntry::kLink:
        // It goes through its own handle; a read-only link, whose attributes are its own, has
        // the attribute cleared through that handle and is tried once more.
        if (!may_delete) return refusal(entry);
        if (const std::error_code error =
                delete_through(entry.handle, entry.seen.attributes, FILE_ATTRIBUTE_READONLY))
          return error;
        --found_.entries;
        return {};
      case WalkEntry::kFolder:
        // One that took a file's place since, or would not open for listing, is left to the
        // tools as the folder it is, and the tree is not walked whole.
        return refusal(entry);
      case WalkEntry::kFile:
        if ((entry.seen.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            name_count(entry.handle) <= 1)
          return {};
        if (may_delete) {
          const std::error_code error = delete_name_keeping_file(entry.handle);
          if (!error) {
            --found_.entries;
            return {};
          }
        }
        if (found_.kept_with_other_names.empty()) found_.kept_with_other_names = place.path;
        return refusal(entry);
    }
    return refusal(entry);
  }

  // A handle that is not the link's own would act on what the link leads to.
  void link_not_own(const std::string& path) override {
    if (found_.kept_link.empty()) found_.kept_link = path;
  }

 private:
  static std::error_code refusal(const OpenEntry& entry) {
    return entry.refused ? entry.refused : win32_error(ERROR_ACCESS_DENIED);
  }

  TreeForTools& found_;
};

}  // namespace

bool prepare_tree_for_tools(const std::string& folder, TreeForTools* findings,
                            const AfterListing& after_listing) {
  // An elevated administrator then lists folders whose entries deny it.
  const EnabledPrivilege privilege(L"SeBackupPrivilege");
  const Handle root = open_entry(to_wide(path_for_system(folder, PathSyntax::kWindows)),
                                 FILE_READ_ATTRIBUTES | kList);
  EntryKind kind;
  const bool is_folder =
      root.valid() && !entry_kind(root.get(), kind) && kind.kind == WalkEntry::kFolder;
  TreeForTools found;
  ForTools visitor(found);
  TreeWalk walk(visitor, WalkErrors::kGoOn, after_listing);
  if (is_folder)
    walk.walk_folder(root.get(), without_trailing_separators(folder, PathSyntax::kWindows));
  if (findings != nullptr) *findings = found;
  return is_folder && walk.failures() == 0;
}

}  // namespace valmoro
