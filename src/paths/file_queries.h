#pragma once

#include <string>

#include "paths/path_form.h"

namespace valmoro {

// Both look through symbolic links and junctions, and answer false when the query fails:
// a dangling link counts as nothing there.
bool path_exists(const std::string& path);
bool path_is_dir(const std::string& path);

// Whether the path itself is a link (the last component is not followed); false when the query
// fails. On Windows that is what a walk takes for a link (reparse_tag.h): every name-surrogate
// reparse point, a WSL symbolic link too; other reparse points (cloud placeholders,
// deduplicated files) are ordinary files.
bool path_is_link(const std::string& path);

// Whether the path is a link that no handle reaches as itself: its handle describes and acts on
// what the link leads to (Wine's view of a Unix symbolic link, which its folder's listing or
// the handle's own name gives away), so every deletion of it would take the destination.
// Never on POSIX, nor on Windows, where a link's handle is its own.
bool link_acts_on_destination(const std::string& path);

// How this platform reads a path's text.
PathSyntax native_path_syntax();

}  // namespace valmoro
