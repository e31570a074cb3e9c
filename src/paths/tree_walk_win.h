#pragma once
// Windows only: the walk of a tree (tree_walk.h) through handles (handles_win.h). Every entry is
// opened relative to its open folder (NtCreateFile with RootDirectory, so no path is longer than
// one name and Win32 rewrites none), as itself (FILE_OPEN_REPARSE_POINT) and for backup, with the
// access its visitor asks first and less where that is refused; what it is comes from that
// handle and its folder's listing together (seen_entry), and only a folder that was listed as a
// folder or a reparse point, opened for listing, is entered.

#include <windows.h>

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "paths/handles_win.h"
#include "paths/tree_walk.h"

namespace valmoro {

// An open folder of the walk.
struct WalkFolder {
  HANDLE handle;
  // Its path as its handle names it, asked when first needed.
  FolderPath& named;
};

// An entry the walk opened and asked what it is, as its visitor gets it.
struct OpenEntry {
  HANDLE handle;
  // The access of the visitor's that the open got.
  ACCESS_MASK granted;
  // What the first access asked met, where less was asked then; none where it opened.
  std::error_code refused;
  SeenEntry seen;
  // Folders between the walk's top and the entry: 0 for the top itself.
  std::size_t depth;
};

// What a walk does with what it meets. Every error is the toolkit's (handles_win.h).
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;

  // Each entry of a folder's first listing, before anything is asked of it.
  virtual void listed(const FolderEntry& /*entry*/, const WalkPlace& /*place*/) {}
  // The access to open `listed` in `parent` with, FILE_READ_ATTRIBUTES always added, the first
  // that opens it taken; none, and the entry is left unopened and handed to `unopened`.
  virtual std::vector<ACCESS_MASK> accesses(const WalkFolder& parent,
                                            const FolderEntry& listed) = 0;
  // Whether an open refused so is tried with the next access.
  virtual bool asks_less(const NtResult& /*refused*/) { return true; }
  // An entry left unopened: what was done.
  virtual std::error_code unopened(const FolderEntry& /*listed*/, const WalkPlace& /*place*/) {
    return {};
  }
  // An open entry that is not entered (a file, a link, a folder not opened for listing or not
  // listed as one): what was done through its handle.
  virtual std::error_code not_entered(const OpenEntry& entry, const WalkPlace& place) = 0;
  // A folder about to be entered; where the visitor moves it, it changes `place` and the
  // entry's depth to where it then stands.
  virtual void entering(OpenEntry& /*entry*/, WalkPlace& /*place*/) {}
  // A folder after its entries: what was done through its handle.
  virtual std::error_code after_folder(const OpenEntry& /*entry*/, const WalkPlace& /*place*/) {
    return {};
  }
  // Every failure, in the order met: the error, and the path of the entry it stayed on.
  virtual void failed(const std::error_code& /*error*/, const std::string& /*path*/) {}
  // A name whose deletion was accepted while it stayed: one of a folder's first listing still
  // there on its one more pass (FirstListing), or one the system refuses to open for that.
  virtual void still_listed(const std::string& /*path*/) {}
  // A link whose handle acts on what it leads to, not on the link (seen_entry): nothing may be
  // done through it.
  virtual void link_not_own(const std::string& /*path*/) {}
};

class TreeWalk {
 public:
  TreeWalk(TreeVisitor& visitor, WalkErrors policy, const AfterListing& after_listing = {})
      : visitor_(visitor), failures_(policy), after_listing_(after_listing) {}

  // The entries of the open folder `folder`, shown as `path`.
  void walk_folder(HANDLE folder, const std::string& path);
  // The entry `listed` of the open folder `parent`, shown as `path`, and what is inside it. What
  // was done with the entry itself, its handle closed by then; a failure inside it is told and
  // not returned.
  std::error_code walk_entry(HANDLE parent, const FolderEntry& listed, const std::string& path);

  std::size_t failures() const { return failures_.count(); }

 private:
  std::error_code entry(const WalkFolder& parent, const FolderEntry& listed, WalkPlace place,
                        std::size_t depth);
  // Lists the open folder into `entries` and visits each of them.
  void contents(const WalkFolder& folder, const WalkPlace& place, std::size_t depth,
                std::vector<FolderEntry>& entries);
  // The one more pass; true where an entry new since the first listing was visited.
  bool new_entries(const WalkFolder& folder, const WalkPlace& place, std::size_t depth,
                   std::vector<FolderEntry> first);
  std::error_code fail(const std::error_code& error, const std::string& path);

  TreeVisitor& visitor_;
  WalkFailures failures_;
  const AfterListing after_listing_;
};

}  // namespace valmoro
