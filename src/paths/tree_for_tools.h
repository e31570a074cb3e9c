#pragma once
// A folder target's tree made ready for the tools that prepare it: attrib /S /D, takeown /R and
// icacls /T document nothing that keeps them off a link they meet, and they would change a file
// with other names under every name, so the links and such names are taken out first; and what
// the tools need to be told of the tree is learnt on the way.

#include <cstddef>
#include <string>

#include "paths/tree_walk.h"

namespace valmoro {

// What the walk learns of the tree it lists, at no cost beyond the listing it does anyway.
struct TreeForTools {
  // The entries left inside the folder that the walk listed (files and folders, not the links
  // it removed): the count a recursive takeown or icacls reports against.
  std::size_t entries = 0;
  // Some entry that a tool handed the folder's plain path would miss or misread
  // (plain_form_misses): its name, or its full path's length.
  bool needs_extended_form = false;
  // The first entry whose file has other names and whose own name could not be removed
  // (other_names.h), as the folder's path given and the names below it; empty when none
  // stayed. No tool may run over the tree that holds it.
  std::string kept_with_other_names{};
  // The first link found whose handle acts on what it leads to, not on the link (Wine's view of
  // a Unix symbolic link), as the folder's path given and the names below it; empty when none.
  // It cannot go as a link, and no tool may run over the tree that holds it.
  std::string kept_link{};
};

// Walks the folder at `folder` (tree_walk.h, going on after a failure) without following any
// link and removes each symbolic link, junction or mount point inside it as a link; what it
// leads to is never touched. Each file
// with other names loses its name here, and nothing else (other_names.h). Every entry is
// opened relative to its open parent folder, never through a link, and asked what it is
// through that handle, which also removes it (natively: fstatat and unlinkat relative to the
// parent). On Windows the walk holds SeBackupPrivilege where the process may enable it, and
// opens every entry for backup. True when every folder of the tree was listed and every link
// and name of a file with others found was removed; false otherwise, and also when `folder`
// is no folder or is itself a link, which is not walked. Where `findings` is given, it
// receives what the walk learnt of the entries it listed, whether or not it finished.
bool prepare_tree_for_tools(const std::string& folder, TreeForTools* findings = nullptr,
                            const AfterListing& after_listing = {});

}  // namespace valmoro
