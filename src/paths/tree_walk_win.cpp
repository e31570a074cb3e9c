#include "paths/tree_walk_win.h"

#include <windows.h>

#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/path_syntax.h"
#include "base/wide_text_win.h"
#include "paths/handles_win.h"

namespace valmoro {

void TreeWalk::walk_folder(HANDLE folder, const std::string& path) {
  FolderPath named(folder);
  std::vector<FolderEntry> entries;
  contents({folder, named}, WalkPlace::top(path), 1, entries);
}

std::error_code TreeWalk::walk_entry(HANDLE parent, const FolderEntry& listed,
                                     const std::string& path) {
  FolderPath named(parent);
  return entry({parent, named}, listed, WalkPlace::top(path), 0);
}

std::error_code TreeWalk::entry(const WalkFolder& parent, const FolderEntry& listed,
                                WalkPlace place, std::size_t depth) {
  const std::vector<ACCESS_MASK> accesses = visitor_.accesses(parent, listed);
  if (accesses.empty()) return fail(visitor_.unopened(listed, place), place.path);
  Win32Handle handle;
  ACCESS_MASK granted = 0;
  std::optional<NtResult> refused;
  NtResult opened{};
  for (const ACCESS_MASK access : accesses) {
    opened = open_in_folder(parent.handle, listed.name, FILE_READ_ATTRIBUTES | access, handle);
    if (opened.ok()) {
      granted = access;
      break;
    }
    if (!refused) refused = opened;
    if (!visitor_.asks_less(opened)) break;
  }
  // Windows refuses to open a name whose deletion is pending.
  if (opened.status == kStatusDeletePending) {
    failures_.add();
    visitor_.still_listed(place.path);
    return opened.error;
  }
  if (!opened.ok()) return fail(opened.error, place.path);
  // What the entry is, every answer heard: a link is never entered.
  SeenEntry seen;
  if (const std::error_code error = seen_entry(handle.get(), listed, parent.named, seen))
    return fail(error, place.path);
  if (!seen.own_handle) {
    failures_.add();
    visitor_.link_not_own(place.path);
    return win32_error(ERROR_CANT_RESOLVE_FILENAME);
  }
  OpenEntry open{handle.get(), granted, refused ? refused->error : std::error_code(), seen, depth};
  // Only what the listing showed as a folder (or as a reparse point, which its own handle then
  // shows to be no link) is entered: should a folder have taken a file's place since, it is met
  // as the entry it is.
  const bool enters =
      seen.kind == WalkEntry::kFolder &&
      (listed.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 &&
      (granted & FILE_LIST_DIRECTORY) != 0;
  if (!enters) return fail(visitor_.not_entered(open, place), place.path);
  visitor_.entering(open, place);
  const std::size_t failures_before = failures_.count();
  FolderPath named(handle.get());
  const WalkFolder inside{handle.get(), named};
  std::vector<FolderEntry> first;
  contents(inside, place, open.depth + 1, first);
  if (failures_.stop()) return std::make_error_code(std::errc::operation_canceled);
  std::error_code done = visitor_.after_folder(open, place);
  // Entries made inside meanwhile, a link in the place of a folder moved away among them, get
  // one more pass, and only they; not where an entry of its own failed, which would fail again.
  if (done == win32_error(ERROR_DIR_NOT_EMPTY) && failures_.count() == failures_before &&
      new_entries(inside, place, open.depth + 1, std::move(first)))
    done = visitor_.after_folder(open, place);
  return fail(done, place.path);
}

void TreeWalk::contents(const WalkFolder& folder, const WalkPlace& place, std::size_t depth,
                        std::vector<FolderEntry>& entries) {
  if (const std::error_code error = list_folder(folder.handle, entries)) {
    fail(error, place.path);
    return;
  }
  if (after_listing_) after_listing_(place.path);
  // Each entry's handle closes before the next one opens, so that it is gone when the folder's
  // own turn comes.
  for (const FolderEntry& listed : entries) {
    const WalkPlace inner = place.child(
        child_path(place.path, from_wide(listed.name), PathSyntax::kWindows), listed.name.size());
    visitor_.listed(listed, inner);
    entry(folder, listed, inner, depth);
    if (failures_.stop()) return;
  }
}

bool TreeWalk::new_entries(const WalkFolder& folder, const WalkPlace& place, std::size_t depth,
                           std::vector<FolderEntry> first) {
  std::vector<std::wstring> names;
  names.reserve(first.size());
  for (FolderEntry& listed : first) names.push_back(std::move(listed.name));
  const FirstListing<std::wstring> listing(std::move(names));
  std::vector<FolderEntry> entries;
  if (const std::error_code error = list_folder(folder.handle, entries)) {
    fail(error, place.path);
    return false;
  }
  bool any_new = false;
  for (const FolderEntry& listed : entries) {
    const WalkPlace inner = place.child(
        child_path(place.path, from_wide(listed.name), PathSyntax::kWindows), listed.name.size());
    if (listing.holds(listed.name)) {
      failures_.add();
      visitor_.still_listed(inner.path);
    } else {
      any_new = true;
      entry(folder, listed, inner, depth);
    }
    if (failures_.stop()) return false;
  }
  return any_new;
}

std::error_code TreeWalk::fail(const std::error_code& error, const std::string& path) {
  if (error) {
    failures_.add();
    visitor_.failed(error, path);
  }
  return error;
}

}  // namespace valmoro
