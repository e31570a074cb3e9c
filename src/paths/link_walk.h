#pragma once
// The walk that takes the links out of a folder target before its preparation: attrib /S /D,
// takeown /R and icacls /T document nothing that keeps them off a link they meet, so none may
// be left for them to meet.

#include <cstddef>
#include <string>

namespace valmoro {

// Walks the folder at `folder` without following any link and removes each symbolic link,
// junction or mount point inside it as a link; what it leads to is never touched. On Windows
// the walk holds SeBackupPrivilege where the process may enable it, and opens every folder
// with backup semantics. True when every folder of the tree was listed and every link found
// was removed; false otherwise, and also when `folder` is no folder or is itself a link, which
// is not walked. Where `entries` is given, it receives the entries left inside the folder that
// the walk listed (files and folders, not the links it removed): the count a recursive
// takeown or icacls reports against, at no cost beyond the listing the walk does anyway.
bool remove_links_inside(const std::string& folder, std::size_t* entries = nullptr);

// Removes the link at `path` itself: RemoveDirectoryW for a link to a folder and DeleteFileW
// for any other, clearing the link's own read-only attribute where that is what stops it;
// unlink on POSIX, where `to_folder` does not matter. False when the link stays.
bool remove_link_itself(const std::string& path, bool to_folder);

}  // namespace valmoro
