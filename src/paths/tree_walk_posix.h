#pragma once
// POSIX only: the walk of a tree (tree_walk.h) through descriptors. Every folder is opened
// relative to its open parent with O_NOFOLLOW | O_DIRECTORY, so a link that takes a folder's
// place while the walk runs is never followed; what opens as no folder is handed to the visitor
// by its name in that parent, for calls relative to it (fstatat, unlinkat).

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "paths/tree_walk.h"

namespace valmoro {

// An open folder of the walk, and the file system it is on.
struct WalkFolder {
  int fd;
  dev_t device;
};

// What a walk does with what it meets. Every error is the system's (errno, system category).
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;

  // Each name of a folder's listing, before anything is asked of it.
  virtual void listed(const std::string& /*name*/, const WalkPlace& /*place*/) {}
  // `name` in `parent` refused to open (EACCES): true where the visitor changed something that
  // is worth one more try.
  virtual bool opens_again(const WalkFolder& /*parent*/, const std::string& /*name*/) {
    return false;
  }
  // No folder stands at `name` in `parent` (a file, a link, anything else): what was done.
  virtual std::error_code not_folder(const WalkFolder& parent, const std::string& name,
                                     const WalkPlace& place) = 0;
  // Whether the folder opened from `parent`, on `device`, is walked into.
  virtual bool enters(const WalkFolder& /*parent*/, dev_t /*device*/) { return true; }
  // The folder `name` in `parent`, after its entries (or where it was not entered): what was
  // done.
  virtual std::error_code after_folder(const WalkFolder& /*parent*/, const std::string& /*name*/,
                                       const WalkPlace& /*place*/) {
    return {};
  }
  // Every failure, in the order met: the error, and the path of the entry it stayed on.
  virtual void failed(std::error_code /*error*/, const std::string& /*path*/) {}
  // A name of a folder's first listing still there on its one more pass (FirstListing).
  virtual void still_listed(const std::string& /*path*/) {}
};

class TreeWalk {
 public:
  TreeWalk(TreeVisitor& visitor, WalkErrors policy, const AfterListing& after_listing = {})
      : visitor_(visitor), failures_(policy), after_listing_(after_listing) {}

  // The entries of the open folder `fd`, shown as `path`.
  void walk_folder(int fd, const std::string& path);
  // The entry `name` of the open folder `parent`, shown as `path`, and what is inside it. What
  // was done with the entry itself; a failure inside it is told and not returned.
  std::error_code walk_entry(int parent, const std::string& name, const std::string& path);

  std::size_t failures() const { return failures_.count(); }

 private:
  std::error_code entry(const WalkFolder& parent, const std::string& name, const WalkPlace& place);
  // Lists the open folder into `names` and visits each of them.
  void contents(const WalkFolder& folder, const WalkPlace& place, std::vector<std::string>& names);
  // The one more pass; true where a name new since the first listing was visited.
  bool new_names(const WalkFolder& folder, const WalkPlace& place, std::vector<std::string> first);
  std::error_code fail(std::error_code error, const std::string& path);

  TreeVisitor& visitor_;
  WalkFailures failures_;
  const AfterListing after_listing_;
};

}  // namespace valmoro
