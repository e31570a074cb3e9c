#pragma once
// The one walk of a tree that every pass over a folder target's entries takes: each folder is
// listed to its end before anything in it is looked at, each entry is opened relative to its open
// folder, never through a link, asked what it is through that handle and entered only where that
// handle shows a folder. What is done with an entry is its visitor's (tree_walk_posix.h,
// tree_walk_win.h); what the walk does once something failed is its named policy.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf16.h"

namespace valmoro {

enum class WalkErrors {
  // Every failure is told and the rest of the tree is still walked, so that as little as
  // possible is left.
  kGoOn,
  // Nothing more is opened or acted on once a failure is told.
  kStopAtFirst,
};

// Told a folder's path (as given, then the names below it) once its entries are listed and
// before any of them is looked at; tests change the tree there.
using AfterListing = std::function<void(const std::string& folder)>;

// Where an entry stands: its path as shown (the path given, then the names below it), and the
// length in UTF-16 units of that path written plainly, counted as the path given and one
// separator and name a level.
struct WalkPlace {
  std::string path;
  std::size_t plain_units;

  static WalkPlace top(std::string path) {
    const std::size_t units = utf16_length(path);
    return {std::move(path), units};
  }
  WalkPlace child(std::string shown, std::size_t name_units) const {
    return {std::move(shown), plain_units + 1 + name_units};
  }
};

// The failures a walk has told, under its policy.
class WalkFailures {
 public:
  explicit WalkFailures(WalkErrors policy) : policy_(policy) {}
  void add() { ++count_; }
  std::size_t count() const { return count_; }
  bool stop() const { return policy_ == WalkErrors::kStopAtFirst && count_ != 0; }

 private:
  WalkErrors policy_;
  std::size_t count_ = 0;
};

// The names of a folder's first listing, for the one more pass it gets where it is not empty
// after its entries were acted on and none of them failed: a name of that listing still there
// was acted on while it stayed (its deletion was accepted, and another program holds it open),
// so only a name new since is visited again, and the work stays in proportion to the tree,
// whatever the file system answers.
template <class Name>
class FirstListing {
 public:
  explicit FirstListing(std::vector<Name> names) : names_(std::move(names)) {
    std::sort(names_.begin(), names_.end());
  }
  bool holds(const Name& name) const {
    return std::binary_search(names_.begin(), names_.end(), name);
  }

 private:
  std::vector<Name> names_;
};

}  // namespace valmoro
